#pragma once

#include "core/pages/PageBlock.h"
#include "core/pages/PageMark.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace tf {

// One item of typed Markdown, read line by line.
struct PageWritten {
    // One text block; its text may hold line feeds between its lines.
    struct Text {
        QString text;
        std::optional<PageBlock::Style> style;
        std::vector<PageMark> marks;
        bool operator==(const Text&) const = default;
    };
    // A checklist item, to become a subtask of the to-do.
    struct Subtask {
        QString title;
        bool completed = false;
        bool operator==(const Subtask&) const = default;
    };
    // A line that is only a web or mail address, to become a link of the to-do.
    struct Link {
        QString url;
        bool operator==(const Link&) const = default;
    };
    struct Divider {
        bool operator==(const Divider&) const = default;
    };

    using Item = std::variant<Text, Subtask, Link, Divider>;
    Item item;

    template <class I>
        requires std::is_constructible_v<Item, I>
    PageWritten(I i) : item(std::move(i))
    {
    }

    bool operator==(const PageWritten&) const = default;
};

} // namespace tf
