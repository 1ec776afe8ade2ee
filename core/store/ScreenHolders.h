#pragma once

#include "core/store/RowScreen.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

namespace sql {
class Handle;
}

// The to-dos that may meet a screen, told by their ids alone off an index,
// no row of theirs read: a walk by hand through the screen then looks up
// only the names among them.
namespace ScreenHolders {

// A kind's open items of a list are read off their index, about 0.1 us
// each.
inline constexpr std::int64_t kindItemsUpTo = 10000;

// Whether they are read off an index holding their ids, each about a fifth
// of a name's lookup by hand: a kind's items, where a tag's holders each
// cost about three.
bool readCheaply(const RowScreen& screen);

// Among them every to-do of `listID` that meets `screen`: a tag's open
// holders of the list (TagHolders), a kind's open items of the list. None for
// another screen, or where they are more than a frame can read.
std::optional<QSet<QString>> ids(const RowScreen& screen, const QString& listID, sql::Handle& h);

} // namespace ScreenHolders
} // namespace tf
