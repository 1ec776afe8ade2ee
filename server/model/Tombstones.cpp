/*
 * Reads deleted rows back from the tombstones table and restores a whole deletion group through a
 * Change. find() gives the row asked for, group() collects those with the same group_id, and
 * restoreGroup() sorts them and brings back each one whose parent exists by then. Kinds are
 * compared by address, so byType() has to return the same objects as list() and task().
 */
#include "server/model/Tombstones.h"

#include "platform/sql/Handle.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"

#include <algorithm>

namespace tf::server::Tombstones {

namespace {

// Gives nothing for an unknown type or for JSON that is not an object, so find() answers as if
// there were no tombstone, and group() leaves the row out.
std::optional<Tombstone> decode(const sql::Row& row)
{
    const RecordKind* kind = RecordKinds::byType(row.text(QStringLiteral("type")));
    auto json = JSONValue::tryParse(row.text(QStringLiteral("json")).toUtf8());
    if (!kind || !json || !json->objectValue())
        return std::nullopt;
    return Tombstone{row.text(QStringLiteral("id")), kind, *json->objectValue(), row.text(QStringLiteral("group_id"))};
}

int order(const Tombstone& t)
{
    if (t.kind == &RecordKinds::list())
        return 0;
    return t.kind == &RecordKinds::task() ? 1 : 2;
}

// A row that names a task needs that task, and a kind whose parent is a list needs its list too.
// Of the remaining kinds, a list stands alone and others must name a task.
bool hasParent(RecordStore& store, const Tombstone& t)
{
    const QString taskId = t.text("task_id");
    if (t.kind != &RecordKinds::task() && !taskId.isEmpty() && !store.fetch(RecordKinds::task(), taskId))
        return false;
    if (t.kind->parent == RecordKind::Parent::List)
        return store.fetch(RecordKinds::list(), t.text("list_id")).has_value();
    return t.kind == &RecordKinds::list() || !taskId.isEmpty();
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE tombstones (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, json TEXT NOT NULL,"
        " group_id TEXT NOT NULL, deleted_at TEXT NOT NULL);"
        "CREATE INDEX tombstones_group ON tombstones (group_id);"));
}

QString Tombstone::text(const char* key) const
{
    auto it = fields.find(QString::fromLatin1(key));
    return it == fields.end() ? QString() : it->second.stringValue().value_or(QString());
}

std::optional<Tombstone> find(sql::Handle& h, const QString& id)
{
    auto row = h.queryOne(QStringLiteral("SELECT id, type, json, group_id FROM tombstones WHERE id = ?"), {id});
    return row ? decode(*row) : std::nullopt;
}

std::vector<Tombstone> group(sql::Handle& h, const Tombstone& t)
{
    std::vector<Tombstone> out;
    for (const sql::Row& r :
        h.query(QStringLiteral("SELECT id, type, json, group_id FROM tombstones WHERE group_id = ? ORDER BY id"), {t.groupId})) {
        if (auto d = decode(r))
            out.push_back(std::move(*d));
    }
    return out;
}

bool restoreGroup(sql::Handle& h, Change& change, const Tombstone& primary)
{
    std::vector<Tombstone> rows = group(h, primary);
    // Lists rank 0, to-dos 1 and the rest 2. The stable sort keeps the id order of the query
    // within a rank, so the result is the same on each run.
    std::stable_sort(rows.begin(), rows.end(), [](const Tombstone& a, const Tombstone& b) { return order(a) < order(b); });
    // The primary's own parent may be in its group (a note deleted with its to-do).
    bool primaryBack = false;
    for (const Tombstone& t : rows) {
        // An id the registry does not hold as deleted is passed over, so a row that is live again
        // is not restored a second time. The parent is looked up only now, after earlier rows of
        // the group have been restored.
        auto last = IdRegistry::lookup(h, t.id);
        if (!last || !last->deleted || !hasParent(change.store(), t))
            continue;
        // A row whose last registered revision is 7 comes back as 8.
        change.restore(*t.kind, t.id, t.fields, last->revision + 1);
        primaryBack = primaryBack || t.id == primary.id;
    }
    return primaryBack;
}

} // namespace tf::server::Tombstones
