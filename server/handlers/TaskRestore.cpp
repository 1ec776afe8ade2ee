#include "server/handlers/TaskRestore.h"

#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/ApiFailure.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"
#include "server/records/RecordPush.h"

namespace tf::server::TaskRestore {

namespace {

const QString kListId = QStringLiteral("list_id");

struct Tombstone {
    QString id;
    const RecordKind* kind;
    JSONValue::Object fields;
};

std::optional<Tombstone> decode(const sql::Row& row)
{
    const RecordKind* kind = RecordKinds::byType(row.text(QStringLiteral("type")));
    auto json = JSONValue::tryParse(row.text(QStringLiteral("json")).toUtf8());
    if (!kind || !json || !json->objectValue())
        return std::nullopt;
    return Tombstone{row.text(QStringLiteral("id")), kind, *json->objectValue()};
}

JSONValue noChanges()
{
    return JSONValue::object({{QStringLiteral("changes"), JSONValue::Array{}}});
}

// A row of the group comes back only when what it hangs on is there.
bool hasParent(RecordStore& store, const Tombstone& t)
{
    auto text = [&](const char* key) {
        auto it = t.fields.find(QString::fromLatin1(key));
        return it == t.fields.end() ? QString() : it->second.stringValue().value_or(QString());
    };
    if (t.kind->parent == RecordKind::Parent::List)
        return store.fetch(RecordKinds::list(), text("list_id")).has_value();
    if (t.kind->type == QLatin1String("reminder") || t.kind->type == QLatin1String("read_marker"))
        return store.fetch(RecordKinds::task(), text("task_id")).has_value();
    return false;
}

} // namespace

JSONValue run(ApiCall& call)
{
    const QString taskId = call.arg(0);
    RecordPush push(call, RecordKinds::task());
    auto entry = IdRegistry::lookup(call.h, taskId);
    if (!entry || entry->type != RecordKinds::task().type)
        throw ApiFailure::notFound();
    if (!entry->deleted) {
        push.visible(RecordKinds::task(), taskId);
        return noChanges();
    }
    auto row = call.h.queryOne(QStringLiteral("SELECT id, type, json, group_id FROM tombstones WHERE id = ?"), {taskId});
    auto task = row ? decode(*row) : std::nullopt;
    if (!task)
        throw ApiFailure::notFound();
    const QString listId = task->fields[kListId].stringValue().value_or(QString());
    if (!push.store().fetch(RecordKinds::list(), listId))
        throw ApiFailure::notFound();
    push.requireWriteScope();
    push.requireOnList(listId, Role::Action::WriteTasks);

    // The to-do first, so that its children find it.
    std::vector<Tombstone> group{*task};
    for (const sql::Row& r : call.h.query(
             QStringLiteral("SELECT id, type, json FROM tombstones WHERE group_id = ? AND id != ? ORDER BY id"),
             {row->text(QStringLiteral("group_id")), taskId})) {
        if (auto t = decode(r))
            group.push_back(std::move(*t));
    }
    Change& change = call.change();
    for (const Tombstone& t : group) {
        auto last = IdRegistry::lookup(call.h, t.id);
        if (!last || !last->deleted || (&t != &group.front() && !hasParent(push.store(), t)))
            continue;
        change.restore(*t.kind, t.id, t.fields, last->revision + 1);
    }
    return JSONValue::object({{QStringLiteral("changes"), call.commit().changes}});
}

} // namespace tf::server::TaskRestore
