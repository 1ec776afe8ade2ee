#pragma once

#include "core/pages/PageBlock.h"
#include "core/pages/PageChild.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace tf {

// One drawn row of a page.
struct PageDrawn {
    // A paragraph: the text block itself.
    struct Text {
        PageBlock block;
        bool operator==(const Text&) const = default;
    };
    struct Divider {
        QString block;
        friend bool operator==(const Divider& a, const Divider& b);
    };
    // A subtask, file or link; `block` is the reference block that places
    // it, absent for a child no block places.
    struct Child {
        PageChild child;
        std::optional<QString> block;
        friend bool operator==(const Child& a, const Child& b);
    };
    // The empty row after the last block.
    struct End {
        bool operator==(const End&) const = default;
    };

    using Row = std::variant<Text, Divider, Child, End>;
    Row row;

    template <class R>
        requires std::is_constructible_v<Row, R>
    PageDrawn(R r) : row(std::move(r))
    {
    }

    // False only for a child that no block places.
    bool placed() const;
    std::optional<QString> blockID() const;

    bool operator==(const PageDrawn&) const = default;
};

} // namespace tf
