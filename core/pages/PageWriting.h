#pragma once

#include "core/pages/PageEdit.h"

#include <QString>

#include <type_traits>
#include <variant>
#include <vector>

namespace tf {

// What writing typed text at the end of a page yields: the edits to apply,
// in order, and the subtasks and links to create, in page order. Each row's
// id is the ref of exactly one new child block of the edits' append.
struct PageWriting {
    struct Subtask {
        QString id;
        QString title;
        bool completed = false;
        bool operator==(const Subtask&) const = default;
    };
    struct Link {
        QString id;
        QString url;
        bool operator==(const Link&) const = default;
    };
    struct Row {
        std::variant<Subtask, Link> record;

        template <class R>
            requires std::is_constructible_v<std::variant<Subtask, Link>, R>
        Row(R r) : record(std::move(r))
        {
        }
        bool operator==(const Row&) const = default;
    };

    std::vector<PageEdit> edits;
    std::vector<Row> rows;

    bool operator==(const PageWriting&) const = default;
};

} // namespace tf
