#pragma once

#include "core/model/records/TaskRecord.h"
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

// Past this many words with a "#" among all the titles the candidates alone
// would outlast a frame: only the first so many are read, which settle the
// tags that sort below the last one's.
inline constexpr std::int64_t termsUpTo = 2000;

// The list's first `rows` open to-dos in its tags' sections in turn, by tag,
// then in that of those without one, each in the list's order (its own,
// newest first or by title) and a to-do of two tags in both: the very rows
// its whole shows first in them; fewer when it holds fewer. None by hand,
// where the first termsUpTo words settle too few sections, or where a frame
// would not hold a section's first rows.
std::optional<std::vector<TaskRecord>> head(
    const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h);

} // namespace TagSectionHeads
} // namespace tf
