#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/RowScreen.h"
#include "core/store/ScreenedWalk.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A long list's first screenful, read without reading the list.
namespace KeptHeads {

// The list's first `rows` open to-dos that `keep` keeps (every one when
// empty) in the order its preference sorts them (a manual order's names read
// off its row), the very rows its whole, so filtered, shows first; fewer
// where the list holds no more; none where a frame would not hold the read
// (how: KeptHeads.cpp). Store::openHead keeps every one. `screen`, which
// every to-do `keep` keeps meets, lets the walks in the list's own order,
// newest first and by title (its titles in ASCII) pass over many more rows
// (ScreenedWalk), and by hand decode only the named to-dos meeting it: a
// tag's or a kind's screen lets it go on past the names a frame can look
// up, looking up only those that may meet it from there (ScreenHolders).
std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    std::int64_t rows, const HeadKeep& keep, sql::Handle& h, const std::optional<RowScreen>& screen = std::nullopt);

// The same through `screen` in the list's own order, newest first or by
// title, the walks within what is left of `budget`, which they take from.
// By hand, whose walk counts names rather than rows, none.
std::optional<std::vector<TaskRecord>> headWithin(const QString& listID, const std::optional<ListSort>& sort,
    std::int64_t rows, const HeadKeep& keep, const RowScreen& screen, ScreenedWalk::Budget& budget, sql::Handle& h);

// The same by hand where `holders` holds the ids of every one of the list's
// open to-dos that `keep` keeps (and `screen`, which they all meet, more):
// only the names among them are looked up, from the first.
std::optional<std::vector<TaskRecord>> byHandAmong(const QString& listID, const QString& preferenceID,
    std::int64_t rows, const HeadKeep& keep, const RowScreen& screen, QSet<QString> holders, sql::Handle& h);

} // namespace KeptHeads
} // namespace tf
