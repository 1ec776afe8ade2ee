#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A long list's open to-dos that a filter keeps, all of them, read off
// indexes of their own where they are few: a walk of the list's order meets
// so few of them that it gives up before a screenful, while reading them all
// costs about what a short list's read does.
namespace FewKept {

// Each costs about 5 us to read whole, its row on a page of its own: these
// many, with the pane's own 3 ms, hold within a frame (667 pages of a list
// of 100,000, in sections by date, take 6.5 ms of the window's thread in
// TaskListBench). A list of 100,000 holding 2,000 or more spread through it
// has a head walked in its order, from about 700 where a screen lets the
// walk pass over rows (ScreenedWalk); between the two there is none.
inline constexpr std::int64_t upTo = 1000;

// The list's open items of `kind` (a page, a link or a file); none for
// to-dos, which have no index of their own, or where they are more than
// upTo.
std::optional<std::vector<TaskRecord>> ofKind(const QString& listID, TaskRecord::Kind kind, sql::Handle& h);

// The list's open to-dos whose titles hold `tag` (lowercased), found
// through the words of its open titles' tags (OpenListWords); none where
// they are more than upTo, or where the words to look through are more
// than a frame can read.
std::optional<std::vector<TaskRecord>> withTag(const QString& listID, const QString& tag, sql::Handle& h);

// The list's open to-dos whose titles hold `tag`, found through `terms`,
// words of the titles' tags index, each once, in the order found.
std::vector<TaskRecord> openHolding(
    const QString& listID, const QString& tag, const QStringList& terms, sql::Handle& h);

// The ids of the list's open items of `kind`, or of those whose titles may
// hold `tag` (TagHolders), off indexes alone, no row read: none where
// ofKind or withTag gives none.
std::optional<QStringList> idsOfKind(const QString& listID, TaskRecord::Kind kind, sql::Handle& h);
std::optional<QStringList> idsWithTag(const QString& listID, const QString& tag, sql::Handle& h);

// Those of `taskIDs` that are the list's and open.
std::vector<TaskRecord> ofIDs(const QString& listID, const QStringList& taskIDs, sql::Handle& h);
// The first `rows` of them that `keep` keeps, in the list's own order: only
// about as many read whole, all of them where the keep turns down so many
// that the rows lack.
std::vector<TaskRecord> firstOfIDs(
    const QString& listID, const QStringList& taskIDs, std::int64_t rows, const HeadKeep& keep, sql::Handle& h);

// The first `rows` of `open` (to-dos of the list, each once) in the list's
// sort; none by hand where a frame would not hold the order's read.
std::optional<std::vector<TaskRecord>> sorted(
    std::vector<TaskRecord> open, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h);

} // namespace FewKept
} // namespace tf
