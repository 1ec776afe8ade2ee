#pragma once

#include "core/store/SmartListReads.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tf {

namespace sql {
class Handle;
}

// A long smart list's first screenful in sections of its to-dos' tags, read
// without reading the list.
namespace SmartListTagHeads {

// Past this many of the list's rows read whole, a walk of its order for a
// section's first rows would outlast a frame: about 3 us each.
inline constexpr std::int64_t walkedUpTo = 2500;

// The to-dos of the first `rows` rows of the list (but Agents) in its tags'
// sections in turn, by tag, then in that of those without one, each in the
// list's order: each to-do once, in the list's order, so that grouped again
// they make those very rows first, then the rest of the sections of the
// to-dos of two tags. A tag's section is read through its words' titles
// where they are few in every list, else list by list, each list through
// the words of its own open titles (TagHolders) while they are few, or
// walked in the list's order through the tag's screen (ScreenedWalk:
// 15,000 rows looked at, every tag's walk together); a day list is walked
// in its order. Those without a tag are walked reading each row, up to
// walkedUpTo (the list's first 1,700 for a screenful). None for Agents,
// where the tags settled (TagCandidates) head too few sections, or where
// the walks find too few of the sections' first rows within their bounds.
// Where `assignees` are given, of their to-dos alone (the Agents list, as
// All's to-dos of its agents).
std::optional<SmartListReads::Rows> head(sql::Handle& h, const SmartListReads::Mine& mine,
    SmartListReads::Shape shape, const QString& today, std::int64_t rows,
    const std::optional<QStringList>& assignees = std::nullopt);

} // namespace SmartListTagHeads
} // namespace tf
