/*
 * Notes long jobs in two tables so that a job cut short can be settled later. A job starts through
 * beginDeletion or Making, which insert its row in unfinished_work; Making also stores batches of
 * the rows it made in unfinished_rows. settle reads the kind back, either completes a list's
 * deletion or removes the made rows, and then calls finish. finish clears both tables, whether the
 * job ran to its end or was settled.
 */
#include "server/records/UnfinishedWork.h"

#include "core/model/values/JSONValue.h"
#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/model/Change.h"
#include "server/model/HistoryLog.h"
#include "server/model/IdRegistry.h"
#include "server/records/RecordCascade.h"
#include "server/store/RecordStore.h"
#include "server/store/WireTime.h"

#include <utility>

namespace tf::server::UnfinishedWork {

namespace {

// Both words are stored in unfinished_work and compared after a restart. settle undoes a work of
// any kind but kDeletion as a making, so respelling that one would turn deletions already noted
// into undos.
const QString kMaking = QStringLiteral("making");
const QString kDeletion = QStringLiteral("list_deletion");

QString note(sql::Handle& h, const QString& kind, const QString& userId, const QString& listId, const QDateTime& now)
{
    const QString id = UUIDv7::generate(now);
    h.execute(QStringLiteral("INSERT INTO unfinished_work (id, kind, user_id, list_id, started_at) VALUES (?, ?, ?, ?, ?)"),
        {id, kind, userId, listId.isEmpty() ? sql::Value() : sql::Value(listId), WireTime::format(now)});
    return id;
}

// Each stored batch is one JSON array of [type, id] pairs, as noteMade writes them. The rows are
// removed straight from the store, without a Change or a history entry.
void undoMade(sql::Handle& h, const QString& workId)
{
    RecordStore store(h);
    for (const sql::Row& part : h.query(QStringLiteral("SELECT rows FROM unfinished_rows WHERE work_id = ?"), {workId})) {
        // A batch that doesn't parse, or isn't an array, counts as empty and the loop goes on to
        // the next.
        const auto rows = JSONValue::tryParse(part.text(QStringLiteral("rows")).toUtf8());
        const JSONValue::Array* made = rows ? rows->arrayValue() : nullptr;
        for (const JSONValue& row : made ? *made : JSONValue::Array{}) {
            const JSONValue::Array& pair = *row.arrayValue();
            const QString id = pair.at(1).stringValue().value_or(QString());
            if (const RecordKind* kind = RecordKinds::byType(pair.at(0).stringValue().value_or(QString())))
                store.remove(*kind, id);
            // The id is released even when its type is unknown, so that the same restore or import
            // can be sent again.
            IdRegistry::forget(h, id);
        }
    }
}

void finishDeletion(sql::Handle& h, const QString& actorId, const QString& listId, const QDateTime& now)
{
    Change change(h, actorId, now);
    // The list may already be gone. The history call and the commit still run then, on a change
    // that removed nothing here.
    if (change.store().fetch(RecordKinds::list(), listId)) {
        RecordCascade::removeListDependents(change, listId);
        change.remove(RecordKinds::list(), listId);
    }
    HistoryLog::record(h, change, QString());
    change.commit();
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE unfinished_work (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, user_id TEXT NOT NULL,"
        " list_id TEXT, started_at TEXT NOT NULL);"
        "CREATE TABLE unfinished_rows (work_id TEXT NOT NULL, rows TEXT NOT NULL);"
        "CREATE INDEX unfinished_rows_work ON unfinished_rows (work_id);"));
}

void settleAll(sql::Handle& h, const QDateTime& now)
{
    for (const sql::Row& work : h.query(QStringLiteral("SELECT id FROM unfinished_work ORDER BY started_at")))
        settle(h, work.text(QStringLiteral("id")), now);
}

void settle(sql::Handle& h, const QString& workId, const QDateTime& now)
{
    // An id that is unknown or already finished does nothing, so settling twice is harmless.
    const auto work = h.queryOne(QStringLiteral("SELECT kind, user_id, list_id FROM unfinished_work WHERE id = ?"), {workId});
    if (!work)
        return;
    if (work->text(QStringLiteral("kind")) == kDeletion)
        finishDeletion(h, work->text(QStringLiteral("user_id")), work->text(QStringLiteral("list_id")), now);
    else
        undoMade(h, workId);
    // Last, so that an exception above leaves the work noted for the next settling.
    finish(h, workId);
}

// The tables aren't tied by a foreign key, so the batches have to be deleted here along with their
// work.
void finish(sql::Handle& h, const QString& workId)
{
    h.execute(QStringLiteral("DELETE FROM unfinished_rows WHERE work_id = ?"), {workId});
    h.execute(QStringLiteral("DELETE FROM unfinished_work WHERE id = ?"), {workId});
}

QString beginDeletion(sql::Handle& h, const QString& actorId, const QString& listId, const QDateTime& now)
{
    return note(h, kDeletion, actorId, listId, now);
}

Making::Making(sql::Handle& h, const QString& userId, const QDateTime& now) : id_(note(h, kMaking, userId, {}, now)) {}

// `noted_` is a position in the change's writes, so each call must pass the same change. After a
// first call with 5 writes it is 5, and the next call starts at write 5.
void Making::noteMade(sql::Handle& h, const Change& change)
{
    JSONValue::Array made;
    change.eachWrittenFrom(std::exchange(noted_, change.writtenCount()),
        [&](std::size_t, const RecordKind& kind, const std::optional<StoredRow>& before, const std::optional<StoredRow>& after) {
            // Rows that existed before the change are left out: undoing removes whatever is noted,
            // and would delete them.
            if (!before && after)
                made.push_back(JSONValue::array({kind.type, after->id}));
        });
    if (!made.empty())
        h.execute(QStringLiteral("INSERT INTO unfinished_rows (work_id, rows) VALUES (?, ?)"),
            {id_, QString::fromUtf8(JSONValue(std::move(made)).serialize())});
}

} // namespace tf::server::UnfinishedWork
