/*
 * Reads the undo log and takes back deletes of to-dos from it. A log row holds the deleted to-do
 * as JSON and the kind of change that was queued for it before the delete. The row with the
 * highest seq is the newest, and newestUndo and lastUndoable look only at that one. restoreLocally
 * puts back the to-do and its place in the queue and then drops the log row; when it answers false
 * it has written nothing, and the log row stays until removeUndo is called for it.
 */
#include "core/store/Store.h"

namespace tf {

namespace {

// The queued change an entry remembers; none for null or any unknown text.
std::optional<PendingKind> priorPending(std::int64_t seq, sql::Handle& h)
{
    const std::optional<sql::Value> prior =
        h.scalar(QStringLiteral("SELECT prior_pending FROM undo_log WHERE seq = ?"), {seq});
    // No such row and a value that is not text both end as a null pointer, and so as no prior
    // change.
    const QString* text = prior ? prior->text() : nullptr;
    return text ? PendingKinds::fromRawValue(*text) : std::nullopt;
}

} // namespace

// Reads the first row of a query that must select seq, entity_id and object; no row gives none.
// newestUndo and undoEntry share it and differ only in their query.
std::optional<UndoEntry> Store::undoRow(sql::Handle& h, const QString& query, const sql::Arguments& arguments)
{
    const std::optional<sql::Row> row = h.queryOne(query, arguments);
    if (!row)
        return std::nullopt;
    const QByteArray object = row->text(QStringLiteral("object")).toUtf8();
    return UndoEntry{row->integer(QStringLiteral("seq")), row->text(QStringLiteral("entity_id")),
                     TaskRecord::decode(JSONValue::parse(object))};
}

std::optional<Store::UndoEntry> Store::newestUndo() const
{
    return read([](sql::Handle& h) {
        return undoRow(h, QStringLiteral("SELECT seq, entity_id, object FROM undo_log ORDER BY seq DESC LIMIT 1"), {});
    });
}

std::optional<QString> Store::lastUndoable() const
{
    // The text is copied out of the read, so the JSON is parsed after the read has ended.
    const std::optional<QString> object = read([](sql::Handle& h) -> std::optional<QString> {
        const std::optional<sql::Value> text =
            h.scalar(QStringLiteral("SELECT object FROM undo_log ORDER BY seq DESC LIMIT 1"));
        return text && text->text() ? std::optional(*text->text()) : std::nullopt;
    });
    if (!object)
        return std::nullopt;
    const JSONValue parsed = JSONValue::parse(object->toUtf8());
    const JSONValue* title = parsed.find(QStringLiteral("title"));
    // Only the title is taken from the JSON, without decoding a whole TaskRecord; an object
    // without one gives none.
    return title ? title->stringValue() : std::nullopt;
}

// Runs inside the caller's write. With an update queued before the delete, the row is inserted
// again and the queue entry turns from delete back to update. With nothing queued before, the
// queue entry is dropped. If the delete has already left the queue and the prior change was not a
// create, the answer is false.
bool Store::restoreLocally(const QString& taskID, std::int64_t seq, const TaskRecord& task, sql::Handle& h)
{
    const std::optional<Pending> queued = pending(EntityType::task, taskID, h);
    const std::optional<PendingKind> prior = priorPending(seq, h);
    // A create whose delete is still queued does not come this way: it takes the other branch,
    // where the entry's kind is set back to create.
    if (prior == PendingKind::create && !queued) {
        // The delete of a create never sent dropped it: queue it afresh.
        RowCoding::insert(h, task);
        upsertPending(EntityType::task, taskID, PendingKind::create, h);
    } else {
        // Only a delete still waiting in the queue can be taken back here.
        if (!queued || queued->kind != PendingKind::delete_)
            return false;
        // The false answer above comes before this first write, so the caller has nothing to roll
        // back.
        RowCoding::insert(h, task);
        if (prior)
            h.execute(QStringLiteral("UPDATE pending SET kind = ? WHERE entity_type = ? AND entity_id = ?"),
                      {PendingKinds::rawValue(*prior), EntityType(EntityType::task).rawValue(), taskID});
        else
            // Nothing was queued before the delete: the to-do is as the server has it.
            dropPending(EntityType::task, taskID, h);
    }
    // Dropped in the same transaction as the restore, so one delete cannot be taken back twice.
    h.execute(QStringLiteral("DELETE FROM undo_log WHERE seq = ?"), {seq});
    return true;
}

// Opens its own write. A seq that is no longer there deletes nothing and is no error.
void Store::removeUndo(std::int64_t seq)
{
    write([&](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM undo_log WHERE seq = ?"), {seq}); });
}

} // namespace tf
