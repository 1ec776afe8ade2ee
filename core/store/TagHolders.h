#pragma once

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

namespace sql {
class Handle;
}

// The open to-dos of a list whose titles may hold a tag, told by their ids
// alone off the words of the titles' tags index that are the list's
// (OpenListWords), no row of theirs read: a walk through a tag's screen by
// hand then looks up only the names among them, however many titles of
// other lists, or done ones, hold the tag.
namespace TagHolders {

// Each costs about 1.7 us, a row of the index's own table read from a page
// the connection seldom holds still.
inline constexpr std::int64_t upTo = 2000;

// The ids of the open to-dos of `listID` whose titles hold a word whose
// first tag is `tag` (lowercased): every one holding the tag, and some
// holding a longer one. None where reading them would cost more than
// reading `most` of them.
std::optional<QSet<QString>> ids(const QString& tag, const QString& listID, sql::Handle& h, std::int64_t most = upTo);

} // namespace TagHolders
} // namespace tf
