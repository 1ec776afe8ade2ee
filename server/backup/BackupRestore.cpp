#include "server/backup/BackupRestore.h"

#include "core/model/rules/Limits.h"
#include "core/model/values/FractionalIndex.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/backup/RestorePlan.h"
#include "server/records/LimitRefusal.h"
#include "server/records/OrderKeys.h"
#include "server/store/WireTime.h"

#include <QUuid>

namespace tf::server::BackupRestore {

namespace {

std::int64_t acceptedLists(sql::Handle& h, const QString& userId)
{
    auto n = h.scalar(
        QStringLiteral("SELECT COUNT(*) FROM list_memberships WHERE user_id = ? AND status = 'accepted'"), {userId});
    return n && n->integer() ? *n->integer() : 0;
}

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
    const Limits limits;
    if (counts.lists > 0 && acceptedLists(call.h, userId) + counts.lists > limits.listsPerPerson)
        throw LimitRefusal::full(Limits::tooManyListsText(), limits.listsPerPerson);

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
            change.create(RecordKinds::listMembership(), QUuid::createUuid().toString(QUuid::WithoutBraces),
                {{QStringLiteral("user_id"), userId}, {QStringLiteral("list_id"), row.id},
                    {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
                    {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), sidebar}},
                userId);
            sidebar = FractionalIndex::keyAfter(sidebar);
            continue;
        }
        change.create(*row.kind, row.id, fields, userId);
    }
    return reply(counts);
}

} // namespace tf::server::BackupRestore
