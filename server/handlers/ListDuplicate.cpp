/*
 * Copies a list the caller can read into a new personal one under an id chosen by the client. That
 * id makes the request repeatable: it is looked up before anything else, and a list_copies row
 * written along with the copy tells a repeat from a clash. A first request passes its access,
 * title and room checks before the first write. Then the list, its to-dos and their subtasks are
 * created through one Change and committed together.
 */
#include "server/handlers/ListDuplicate.h"

#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/api/Router.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"
#include "server/records/PersonalLists.h"
#include "server/records/RecordPush.h"
#include "server/records/RecordValues.h"
#include "server/request/ApiFailure.h"

#include <map>

namespace tf::server::ListDuplicate {

namespace {

const QString kTitle = QStringLiteral("title");
const QString kTaskId = QStringLiteral("task_id");
const QString copySuffix = QStringLiteral(" (copy)");

// What of a to-do comes along: no assignment, no history of who made it.
const char* const copiedTaskFields[] = {"kind", "title", "position", "starred", "due_date", "recurrence_type",
    "recurrence_interval", "completed", "completed_at", "completed_by_id", "url"};
const char* const copiedSubtaskFields[] = {"title", "completed", "position"};

QString copyId(ApiCall& call)
{
    const QString id = call.text(QStringLiteral("id")).value_or(QString());
    if (!IdRegistry::isUuidText(id))
        throw ApiFailure::invalidField(QStringLiteral("id"), QStringLiteral("is not a valid id"), QStringLiteral("That id isn't valid"));
    return id;
}

// The source title and " (copy)", the title cut at a character so that
// the whole stays within the title limit.
QString defaultTitle(const QString& source)
{
    // The suffix is plain ASCII, so its size in code units is also its length in characters. With
    // a limit of 255, 248 remain: a title of 255 accented letters keeps 248 and gains the 7 of "
    // (copy)".
    const qsizetype room = RecordValues::maxTitleCharacters - copySuffix.size();
    if (Text::characterCount(source) <= room)
        return source + copySuffix;
    return Text::firstCharacters(source, room) + copySuffix;
}

// A missing or null title gives the default, while an empty text is a title like any other and is
// kept. A given title must pass the list's own check, which has to run before stringValue() is
// dereferenced.
QString titleOf(ApiCall& call, const StoredRow& source)
{
    const JSONValue* given = call.body.find(kTitle);
    if (!given || given->isNull())
        return defaultTitle(source.text(kTitle));
    JSONValue::Object fields{{kTitle, *given}};
    RecordValues::check(RecordKinds::list(), fields);
    return *given->stringValue();
}

// A repeat of an earlier duplicate answers that copy; the id used for
// anything else is taken.
JSONValue repeated(ApiCall& call, const IdRegistry::Entry& entry, const QString& id)
{
    // The query filters by user, so another user's copy looks the same as an id used for something
    // else: taken. The source must match the path as well.
    const auto made = call.h.query(QStringLiteral("SELECT source_id FROM list_copies WHERE id = ? AND user_id = ?"),
        {id, call.caller.userId});
    if (made.empty() || made.front().text(QStringLiteral("source_id")) != call.arg(0))
        throw ApiFailure::error(409, QStringLiteral("id_taken"), QStringLiteral("That id is already taken"));
    // Tested after ownership, so the caller hears "deleted" only about a copy of their own.
    if (entry.deleted)
        throw ApiFailure::error(404, QStringLiteral("gone"), QStringLiteral("That was deleted meanwhile"));
    return JSONValue::object({{QStringLiteral("object"), JSONValue::object({{QStringLiteral("id"), id}})}});
}

// N comes from the array, so the name tables need no separate length. The assignments after the
// loop set what must differ from the source: list, maker and times.
template <std::size_t N>
JSONValue::Object copiedFields(const StoredRow& row, const char* const (&names)[N], const QString& listId,
    const QString& userId, const QString& now)
{
    JSONValue::Object out;
    for (const char* name : names)
        out.emplace(QString::fromLatin1(name), row.value(QString::fromLatin1(name)));
    out[QStringLiteral("list_id")] = listId;
    out[QStringLiteral("created_by_id")] = userId;
    out[QStringLiteral("created_at")] = now;
    out[QStringLiteral("updated_at")] = now;
    return out;
}

void copyContent(RecordPush& push, const QString& sourceId, const QString& listId)
{
    Change& change = push.change();
    const QString now = push.now();
    // Maps each source to-do to its copy. The to-dos go first because a subtask's task_id must
    // point at the new to-do.
    std::map<QString, QString> taskIds;
    for (const StoredRow& task : push.store().where(RecordKinds::task(), QStringLiteral("list_id"), sourceId)) {
        const QString id = UUIDv7::generate(push.call.now);
        taskIds.emplace(task.id, id);
        change.create(RecordKinds::task(), id, copiedFields(task, copiedTaskFields, listId, push.userId(), now), push.userId());
    }
    const RecordKind& subtaskKind = *RecordKinds::byType(QStringLiteral("subtask"));
    for (const StoredRow& subtask : push.store().where(subtaskKind, QStringLiteral("list_id"), sourceId)) {
        auto task = taskIds.find(subtask.text(kTaskId));
        // A subtask whose to-do wasn't copied has no parent to point at and is left out.
        if (task == taskIds.end())
            continue;
        JSONValue::Object fields = copiedFields(subtask, copiedSubtaskFields, listId, push.userId(), now);
        fields[kTaskId] = task->second;
        change.create(subtaskKind, UUIDv7::generate(push.call.now), fields, push.userId());
    }
}

JSONValue duplicate(ApiCall& call)
{
    const QString id = copyId(call);
    // Comes before the access and room checks, so a repeat is answered even if the source is no
    // longer readable or the caller has no room for another list.
    if (auto entry = IdRegistry::lookup(call.h, id))
        return repeated(call, *entry, id);
    RecordPush push(call, RecordKinds::list());
    push.requireWriteScope();
    // Two steps with different answers: a list the caller can't see at all is a 404, one they see
    // but may not read, such as a pending invitation, is a 403.
    const StoredRow source = push.visible(RecordKinds::list(), call.arg(0));
    push.requireOnList(source.id, Role::Action::Read);
    // Worked out before anything is made, since a bad title throws.
    const QString title = titleOf(call, source);
    PersonalLists::requireRoomFor(push, 1);

    PersonalLists::make(push, id, title, source.text(QStringLiteral("position")));
    copyContent(push, source.id, id);
    // Without this row, a repeated request would find the id taken and get a 409 for its own copy.
    call.h.execute(QStringLiteral("INSERT INTO list_copies (id, source_id, user_id) VALUES (?, ?, ?)"),
        {id, source.id, call.caller.userId});
    push.change().setPrimary(RecordKinds::list(), id);
    call.commit();
    return JSONValue::object({{QStringLiteral("object"), JSONValue::object({{QStringLiteral("id"), id}})}});
}

} // namespace

void createTables(sql::Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE list_copies (id TEXT PRIMARY KEY, source_id TEXT NOT NULL,"
                             " user_id TEXT NOT NULL);"));
}

void add(Router& v1)
{
    v1.post(QStringLiteral("/lists/{id}/duplicate"), duplicate);
}

} // namespace tf::server::ListDuplicate
