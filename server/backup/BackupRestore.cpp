#include "server/backup/BackupRestore.h"

#include "core/model/values/FractionalIndex.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/backup/RestorePlan.h"
#include "server/records/OrderKeys.h"
#include "server/records/PersonalLists.h"
#include "server/store/WireTime.h"

namespace tf::server::BackupRestore {

namespace {

void setIfField(const RecordKind& kind, JSONValue::Object& fields, const QString& name, JSONValue value)
{
    if (kind.field(name))
        fields[name] = std::move(value);
}

// The fields the server sets when a record is made, for the caller.
void serverFields(const RecordKind& kind, JSONValue::Object& fields, const QString& userId, const QString& at)
{
    setIfField(kind, fields, QStringLiteral("created_by_id"), userId);
    setIfField(kind, fields, QStringLiteral("created_at"), at);
    setIfField(kind, fields, QStringLiteral("updated_at"), at);
    setIfField(kind, fields, QStringLiteral("uploader_id"), userId);
    if (kind.type == QLatin1String("comment") && fields[QStringLiteral("author_id")].isNull())
        fields[QStringLiteral("author_id")] = userId;
    if (&kind == &RecordKinds::task()) {
        const bool done = fields[QStringLiteral("completed")] == JSONValue(true);
        fields[QStringLiteral("completed_by_id")] = done ? JSONValue(userId) : JSONValue();
        if (!done || !fields[QStringLiteral("completed_at")].stringValue())
            fields[QStringLiteral("completed_at")] = done ? JSONValue(at) : JSONValue();
    }
}

JSONValue reply(const RestorePlan::Counts& c)
{
    return JSONValue::object({{QStringLiteral("restored"),
        JSONValue::object({{QStringLiteral("lists"), JSONValue(c.lists)}, {QStringLiteral("tasks"), JSONValue(c.tasks)},
            {QStringLiteral("subtasks"), JSONValue(c.subtasks)}, {QStringLiteral("notes"), JSONValue(c.notes)},
            {QStringLiteral("comments"), JSONValue(c.comments)}, {QStringLiteral("files"), JSONValue(c.files)},
            {QStringLiteral("note"), QStringLiteral("Restored as copies of the backed-up lists")}})}});
}

} // namespace

JSONValue apply(ApiCall& call, const RestorePlan& plan)
{
    const QString userId = call.caller.userId;
    const RestorePlan::Counts counts = plan.counts();
    if (counts.lists > 0)
        PersonalLists::requireRoomFor(call.h, userId, counts.lists);

    const QString at = WireTime::format(call.now);
    Change& change = call.change();
    QString sidebar = OrderKeys::nextSidebarKey(call.h, userId);
    for (const RestorePlan::Row& row : plan.rows()) {
        JSONValue::Object fields = row.fields;
        serverFields(*row.kind, fields, userId, at);
        if (row.kind == &RecordKinds::list()) {
            fields[QStringLiteral("position")] = sidebar;
            fields[QStringLiteral("is_inbox")] = false;
            change.create(*row.kind, row.id, fields, userId);
            PersonalLists::addOwner(change, userId, row.id, sidebar, call.now);
            sidebar = FractionalIndex::keyAfter(sidebar);
            continue;
        }
        change.create(*row.kind, row.id, fields, userId);
    }
    return reply(counts);
}

} // namespace tf::server::BackupRestore
