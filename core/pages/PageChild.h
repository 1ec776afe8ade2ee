#pragma once

#include "core/model/records/FileRecord.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/records/SubtaskRecord.h"
#include "core/pages/PageBlock.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace tf {

// One of a to-do's subtasks, files or links, as its page shows it.
struct PageChild {
    using Record = std::variant<SubtaskRecord, FileRecord, LinkRecord>;
    Record record;

    template <class R>
        requires std::is_constructible_v<Record, R>
    PageChild(R r) : record(std::move(r))
    {
    }

    PageBlock::Kind kind() const;
    // The record's id as stored.
    const QString& id() const;
    // What identifies the child on a page: the kind's raw value, ":" and the
    // id lower-cased ("link:0191…").
    QString key() const;
    // "[x] " or "[ ] " and a subtask's title, a file's name, a link's address.
    QString plainText() const;

    bool operator==(const PageChild&) const = default;
};

} // namespace tf
