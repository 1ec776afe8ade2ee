#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/store/AssigneeSectionHeads.h"
#include "core/store/SmartListOrder.h"
#include "core/store/SmartListReads.h"
#include "platform/sql/Arguments.h"
#include "platform/sql/Value.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A smart list's sections of assignees walked for their first rows, each to-do
// as a stand-in that holds what the list's order compares: a short section
// read whole off the assignees' index and sorted, a long one walked in the
// list's order. Counts the reads it takes, each a seek of an index.
class AssigneeWalk {
public:
    // Reads a walk takes at most: a few milliseconds of them.
    static constexpr std::int64_t readsUpTo = 4'000;

    // `listsInOrder`: the user's lists down the sidebar, each once.
    AssigneeWalk(sql::Handle& h, const SmartListReads::Shape& shape, QString me, const std::vector<ListRecord>& lists,
        std::vector<QString> listsInOrder, QString today);

    // The section's first `rows` in the list's order; none once the walk
    // has taken more than readsUpTo reads.
    std::optional<std::vector<TaskRecord>> firstOf(const AssigneeSectionHeads::Section& section, std::int64_t rows);
    // Every to-do of the assignees, in no order; none where they hold more
    // than `upTo`, or past readsUpTo reads.
    std::optional<std::vector<TaskRecord>> allOf(const QStringList& assignees, std::int64_t upTo);

private:
    using Members = std::vector<std::optional<QString>>;

    // A section holding more than this is walked in the list's order rather
    // than read whole and sorted.
    static constexpr std::int64_t shortUpTo = 2'000;

    std::vector<TaskRecord> first(std::vector<TaskRecord> keys, std::int64_t rows) const;
    // How many to-dos the members hold, counted no further than past
    // `upTo`, and those of them holding any; none past the bound of reads.
    struct Held {
        std::int64_t count = 0;
        Members holding;
    };
    std::optional<Held> heldUpTo(const Members& members, std::int64_t upTo);
    // The members' keys, up to `upTo` + 1 of each; none past the bound of
    // reads.
    std::optional<std::vector<TaskRecord>> keysOf(const Members& members, std::int64_t upTo);
    // The list's values and `more`, over the user's lists or for one list,
    // and up to `upTo` rows.
    sql::Arguments arguments(
        std::initializer_list<std::pair<const char*, sql::Value>> more, std::int64_t upTo, bool overLists) const;
    // Appends up to `upTo` keys of one statement, over the user's lists or
    // of one list; false past the bound of reads.
    bool read(const QString& statement, std::initializer_list<std::pair<const char*, sql::Value>> more,
        std::int64_t upTo, std::vector<TaskRecord>& keys, bool overLists = true);
    // How many keys of one statement over the user's lists there are, up to
    // `upTo`; none past the bound of reads.
    std::optional<std::int64_t> counted(
        const QString& statement, std::initializer_list<std::pair<const char*, sql::Value>> more, std::int64_t upTo);
    std::optional<std::vector<TaskRecord>> walked(
        const AssigneeSectionHeads::Section& section, const Members& members, std::int64_t rows);

    sql::Handle& h_;
    const SmartListReads::Shape shape_;
    const QString me_;
    const std::vector<ListRecord>& lists_;
    const std::vector<QString> listsInOrder_;
    const QString today_;
    const SmartListOrder order_;
    std::int64_t reads_ = 0;
};

} // namespace tf
