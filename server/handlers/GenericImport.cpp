#include "server/handlers/GenericImport.h"

#include "core/model/rules/Limits.h"
#include "core/model/values/FractionalIndex.h"
#include "core/model/values/UUIDv7.h"
#include "server/api/ApiCall.h"
#include "server/model/Change.h"
#include "server/records/LimitRefusal.h"
#include "server/records/NoteFromText.h"
#include "server/records/PersonalLists.h"
#include "server/records/RecordPush.h"
#include "server/records/RecordValues.h"
#include "server/records/TaskRules.h"

#include <optional>
#include <vector>

namespace tf::server::GenericImport {

namespace {

const QString kTitle = QStringLiteral("title");
// One import is one change and one turn of the request thread: this many
// to-dos (with their notes and reminders) stay well within the reply time
// every other client is owed.
constexpr std::int64_t maxTasksPerImport = 10000;

struct ImportedTask {
    JSONValue::Object fields;
    std::optional<QString> note;
    std::optional<QString> remindAt;
};

struct ImportedList {
    QString title;
    std::vector<ImportedTask> tasks;
};

// Where a bad value sits, for the message: "List 2, to-do 5".
QString placeOf(std::size_t list, std::optional<std::size_t> task)
{
    const QString where = QStringLiteral("List %1").arg(list + 1);
    return task ? where + QStringLiteral(", to-do %1").arg(*task + 1) : where;
}

[[noreturn]] void refuse(const QString& place, const QString& key, const QString& text)
{
    throw ApiFailure::invalidField(key, text, QStringLiteral("%1: %2 %3").arg(place, key, text));
}

// The rules of `kind` for `fields`, refused with the place named.
void check(const RecordKind& kind, JSONValue::Object& fields, const QString& place)
{
    try {
        RecordValues::check(kind, fields);
    } catch (const ApiFailure& failure) {
        const JSONValue* named = failure.body().find(QStringLiteral("fields"));
        const auto object = named ? named->objectValue() : nullptr;
        if (!object || object->empty())
            throw;
        const auto& [key, texts] = *object->begin();
        const auto list = texts.arrayValue();
        refuse(place, key, list && !list->empty() ? list->front().stringValue().value_or(QString()) : QString());
    }
}

const JSONValue& member(const JSONValue& object, const QString& key, const QString& place)
{
    const JSONValue* v = object.find(key);
    if (!v)
        refuse(place, key, QStringLiteral("is missing"));
    return *v;
}

std::optional<QString> optionalText(const JSONValue& object, const QString& key, const QString& place)
{
    const JSONValue* v = object.find(key);
    if (!v || v->isNull())
        return std::nullopt;
    if (!v->stringValue())
        refuse(place, key, QStringLiteral("must be text"));
    return *v->stringValue();
}

ImportedTask readTask(const JSONValue& task, const QString& place)
{
    if (!task.isObject())
        refuse(place, QStringLiteral("task"), QStringLiteral("must be an object"));
    ImportedTask out;
    for (const char* key : {"title", "completed", "starred"})
        out.fields[QString::fromLatin1(key)] = member(task, QString::fromLatin1(key), place);
    for (const char* key : {"due_date", "recurrence_type", "recurrence_interval"}) {
        if (const JSONValue* v = task.find(QString::fromLatin1(key)))
            out.fields[QString::fromLatin1(key)] = *v;
    }
    for (const char* key : {"title", "completed", "starred"}) {
        if (out.fields[QString::fromLatin1(key)].isNull())
            refuse(place, QString::fromLatin1(key), QStringLiteral("is missing"));
    }
    check(RecordKinds::task(), out.fields, place);
    out.note = optionalText(task, QStringLiteral("note"), place);
    out.remindAt = optionalText(task, QStringLiteral("remind_at"), place);
    if (out.remindAt && !QDateTime::fromString(*out.remindAt, Qt::ISODateWithMs).isValid())
        refuse(place, QStringLiteral("remind_at"), QStringLiteral("is not a date and time"));
    return out;
}

std::vector<ImportedList> readLists(const JSONValue& body)
{
    const JSONValue* lists = body.find(QStringLiteral("lists"));
    if (!lists || !lists->arrayValue())
        throw ApiFailure::invalidField(QStringLiteral("lists"), QStringLiteral("must be a list of lists"),
            QStringLiteral("The import has no lists"));
    std::vector<ImportedList> out;
    std::int64_t total = 0;
    for (const JSONValue& list : *lists->arrayValue()) {
        const QString place = placeOf(out.size(), std::nullopt);
        if (!list.isObject())
            refuse(place, QStringLiteral("list"), QStringLiteral("must be an object"));
        JSONValue::Object title{{kTitle, member(list, kTitle, place)}};
        check(RecordKinds::list(), title, place);
        if (!title[kTitle].stringValue())
            refuse(place, kTitle, QStringLiteral("must be text"));
        const JSONValue::Array* tasks = member(list, QStringLiteral("tasks"), place).arrayValue();
        if (!tasks)
            refuse(place, QStringLiteral("tasks"), QStringLiteral("must be a list of to-dos"));
        if (static_cast<std::int64_t>(tasks->size()) > TaskRules::maxTasksPerList)
            throw LimitRefusal::full(Limits::listFullText(), TaskRules::maxTasksPerList);
        total += static_cast<std::int64_t>(tasks->size());
        if (total > maxTasksPerImport)
            throw LimitRefusal::full(QStringLiteral("That's too many to-dos for one import"), maxTasksPerImport);
        ImportedList imported{*title[kTitle].stringValue(), {}};
        for (const JSONValue& task : *tasks)
            imported.tasks.push_back(readTask(task, placeOf(out.size(), imported.tasks.size())));
        out.push_back(std::move(imported));
    }
    return out;
}

// The note's record fields, refused when its document would pass the
// body limit.
JSONValue::Object noteFields(const QString& text, const QString& place)
{
    JSONValue::Object fields = NoteFromText::fields(text);
    JSONValue::Object body{{QStringLiteral("body"), fields[QStringLiteral("body")]}};
    try {
        RecordValues::check(*RecordKinds::byType(QStringLiteral("note")), body);
    } catch (const ApiFailure&) {
        refuse(place, QStringLiteral("note"), QStringLiteral("is too long"));
    }
    return fields;
}

void writeTask(RecordPush& push, const QString& listId, const QString& position, ImportedTask& task,
    const JSONValue::Object& note)
{
    Change& change = push.change();
    const QString now = push.now();
    const JSONValue via = push.call.caller.via.isEmpty() ? JSONValue() : JSONValue(push.call.caller.via);
    const QString taskId = UUIDv7::generate(push.call.now);
    JSONValue::Object& fields = task.fields;
    fields[QStringLiteral("list_id")] = listId;
    fields[QStringLiteral("position")] = position;
    fields[QStringLiteral("kind")] = QStringLiteral("todo");
    fields[QStringLiteral("created_by_id")] = push.userId();
    fields[QStringLiteral("created_via")] = via;
    fields[QStringLiteral("created_at")] = now;
    fields[QStringLiteral("updated_at")] = now;
    if (fields[QStringLiteral("completed")] == JSONValue(true)) {
        fields[QStringLiteral("completed_at")] = now;
        fields[QStringLiteral("completed_by_id")] = push.userId();
        fields[QStringLiteral("completed_via")] = via;
    }
    change.create(RecordKinds::task(), taskId, fields, push.userId());
    if (task.note) {
        JSONValue::Object noteRow = note;
        noteRow[QStringLiteral("task_id")] = taskId;
        noteRow[QStringLiteral("list_id")] = listId;
        noteRow[QStringLiteral("created_by_id")] = push.userId();
        noteRow[QStringLiteral("created_at")] = now;
        noteRow[QStringLiteral("updated_at")] = now;
        change.create(*RecordKinds::byType(QStringLiteral("note")), UUIDv7::generate(push.call.now), noteRow, push.userId());
    }
    if (task.remindAt) {
        change.create(*RecordKinds::byType(QStringLiteral("reminder")), UUIDv7::generate(push.call.now),
            {{QStringLiteral("user_id"), push.userId()}, {QStringLiteral("task_id"), taskId},
                {QStringLiteral("remind_at"), *task.remindAt}, {QStringLiteral("mode"), QStringLiteral("fixed")}},
            push.userId());
    }
}

} // namespace

JSONValue run(ApiCall& call)
{
    RecordPush push(call, RecordKinds::list());
    push.requireWriteScope();
    std::vector<ImportedList> lists = readLists(call.body);
    std::vector<std::vector<JSONValue::Object>> notes;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        notes.emplace_back();
        for (std::size_t t = 0; t < lists[l].tasks.size(); ++t) {
            const auto& note = lists[l].tasks[t].note;
            notes.back().push_back(note ? noteFields(*note, placeOf(l, t)) : JSONValue::Object{});
        }
    }
    PersonalLists::requireRoomFor(push, static_cast<std::int64_t>(lists.size()));

    std::int64_t tasks = 0;
    std::optional<QString> listPosition;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        listPosition = FractionalIndex::keyAfter(listPosition);
        const QString listId = UUIDv7::generate(call.now);
        PersonalLists::make(push, listId, lists[l].title, *listPosition);
        std::optional<QString> position;
        for (std::size_t t = 0; t < lists[l].tasks.size(); ++t) {
            position = FractionalIndex::keyAfter(position);
            writeTask(push, listId, *position, lists[l].tasks[t], notes[l][t]);
            ++tasks;
        }
    }
    call.commit();
    return JSONValue::object({{QStringLiteral("lists"), JSONValue(static_cast<long long>(lists.size()))},
        {QStringLiteral("tasks"), JSONValue(static_cast<long long>(tasks))}});
}

} // namespace tf::server::GenericImport
