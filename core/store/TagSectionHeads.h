#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A long list's first screenful in sections of its to-dos' tags, read
// without reading the list.
namespace TagSectionHeads {

struct Head {
    // The first rows of the sections in turn, a to-do of two tags in both.
    std::vector<TaskRecord> rows;
    // Their to-dos each once, in the list's order: grouped again they make
    // those rows first, then the rest of the sections of the to-dos of two
    // tags.
    std::vector<TaskRecord> tasks;
};

// The list's first `rows` open to-dos that `filter` keeps (every one when
// empty) in its tags' sections in turn, by tag, then in that of those
// without one, each in the list's order (its own, newest first, by title or
// by hand): the very rows its whole shows first in them; fewer when it holds
// fewer. None where the tags settled (TagCandidates) head too few sections, or
// where a frame would not hold a section's first rows.
std::optional<Head> head(const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h,
    const HeadKeep& filter = {});

} // namespace TagSectionHeads
} // namespace tf
