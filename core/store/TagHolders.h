#pragma once

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

namespace sql {
class Handle;
}

// The to-dos whose titles may hold a tag, told by their ids alone off the
// words of the titles' tags index, no row of theirs read: a walk through a
// tag's screen by hand then looks up only the names among them.
namespace TagHolders {

// Each costs about 1.7 us, a row of the index's own table read from a page
// the connection seldom holds still.
inline constexpr std::int64_t upTo = 2000;

// The ids of the to-dos of every list, done ones too, whose titles hold a
// word whose first tag is `tag` (lowercased): every to-do holding the tag,
// and some holding a longer one. None where reading them would cost more
// than reading upTo of them.
std::optional<QSet<QString>> ids(const QString& tag, sql::Handle& h);

} // namespace TagHolders
} // namespace tf
