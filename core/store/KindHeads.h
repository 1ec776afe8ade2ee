#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/ListSort.h"
#include "core/store/OpenFiles.h"
#include "core/store/RowScreen.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A long list's first screenful through a type pill, read without reading
// the list: which kinds its open to-dos hold, and the first of one kind.
namespace KindHeads {

// A kind as it may be stored: pages were once stored as notes.
QStringList rawKinds(TaskRecord::Kind kind);
// The screen the items of `kind` meet, and no others: to-dos are those
// stored with no kind or one not of another kind.
RowScreen screenOf(TaskRecord::Kind kind);

// The ids of the list's open items stored as one of `raws` (rawKinds), off
// their index alone; none where they are more than `most`.
std::optional<QStringList> openItemIDs(
    const QString& listID, const QStringList& raws, std::int64_t most, sql::Handle& h);

// The kinds of the list's open to-dos, told by indexes.
std::set<TaskRecord::Kind> openKinds(const QString& listID, sql::Handle& h);

// The list's open file items with their first files' names, the first
// `upTo` of them in its own order where it holds more.
OpenFiles openFiles(const QString& listID, std::int64_t upTo, sql::Handle& h);
// Those of them that follow `files`, a read of their first ones, up to
// `upTo` more, added to it.
void readMoreFiles(OpenFiles& files, const QString& listID, std::int64_t upTo, sql::Handle& h);

// Those of the open items `taskIDs` of the list that are still open, in its
// sort's order (its preference read here), the first `rows` of them: the
// very rows its whole, filtered to them, shows first.
std::vector<TaskRecord> itemsHead(const QString& listID, const QStringList& taskIDs, std::int64_t rows, sql::Handle& h);

// The list's first `rows` open to-dos of one kind (a to-do, a page or a
// link) in its sort's order, the very rows its whole filtered to the kind
// shows first; none where fewer than `rows` of them are among the list's
// first 15,000 open to-dos in that order, walked through the kind's screen
// (by hand, its first 5,000 names, or for a page or a link its first 30,000
// where the list holds few enough of them), or where the sort has no head
// (KeptHeads). In the list's own order pages and links are read off their
// index.
std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    TaskRecord::Kind kind, std::int64_t rows, sql::Handle& h);

} // namespace KindHeads
} // namespace tf
