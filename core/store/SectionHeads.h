#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/RowScreen.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// The first rows of a long list's sections in turn, each read as its length
// asks: a short section off an index of its own and sorted, a long one by
// walking the list's order.
namespace SectionHeads {

// A section of no more to-dos is sorted whole; one of more is at least this
// share of the list's 100,000, so the walk meets a screenful of it well
// within its bound.
inline constexpr std::int64_t sortedUpTo = 2000;
inline constexpr std::int64_t walkedUpTo = 5000;

// How one section is read: its length counted up to a bound (past it, any
// larger count will do), and its first rows in the list's order, short or
// long.
struct Section {
    std::function<std::int64_t(std::int64_t upTo)> held;
    // None where a frame would not hold the sort.
    std::function<std::optional<std::vector<TaskRecord>>(std::int64_t rows)> sorted;
    std::function<std::vector<TaskRecord>(std::int64_t rows)> walked;
    // A long section's first rows that a filter keeps, walked in the list's
    // order; fewer where the list holds no more, none where a frame would
    // not hold the walk. Empty: no head through a filter.
    using Kept = std::function<std::optional<std::vector<TaskRecord>>(std::int64_t rows, const HeadKeep& filter)>;
    Kept kept = {};
};

// The first `rows` to-dos of the sections in turn that `filter` keeps
// (every one when empty); fewer when they hold fewer. None where a long
// section's first rows are not among the list's first walkedUpTo open
// to-dos, or a short one's sort gives none; through a filter, where the
// short sections read hold more than sortedUpTo to-dos in all.
std::optional<std::vector<TaskRecord>> head(
    std::int64_t rows, const std::vector<Section>& sections, const HeadKeep& filter = {});

// A section's kept walk: the list's order walked, keeping the to-dos the
// section `holds` that a filter keeps. `screen`, met by every to-do the
// filter keeps, lets the walk pass over rows undecoded (KeptHeads::head).
Section::Kept keptWalk(const QString& listID, const std::optional<ListSort>& sort, HeadKeep holds, sql::Handle& h,
    const std::optional<RowScreen>& screen = std::nullopt);

} // namespace SectionHeads
} // namespace tf
