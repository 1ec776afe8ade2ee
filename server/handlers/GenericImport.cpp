/*
 * Turns a JSON body of lists and to-dos into the caller's own records in two passes. readLists
 * checks the body and copies it into ImportedList and ImportedTask, so nearly every bad value is
 * refused before the first write; only a note's length is judged while writing. Importer then
 * writes part by part, keeping its place between parts, and is held alive by the callbacks that
 * run gives to the call. The UnfinishedWork entry it opens is finished with the last part.
 */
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
#include "server/records/UnfinishedWork.h"

#include <optional>
#include <vector>

namespace tf::server::GenericImport {

namespace {

const QString kTitle = QStringLiteral("title");
// One import is one change, written in parts that let others in between.
constexpr std::int64_t maxTasksPerImport = 10000;

// `fields` goes into the task record itself; the note and the reminder time stay apart because
// each becomes a record of its own.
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
    // Indexes count from 0 and people from 1, so list 1 and to-do 4 give the place in the example
    // above.
    const QString where = QStringLiteral("List %1").arg(list + 1);
    return task ? where + QStringLiteral(", to-do %1").arg(*task + 1) : where;
}

// Never returns, so callers can use a value right after their check. The message reads like "List
// 1, to-do 2: starred is missing", and the failure also names the field by its key.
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
        // Repeats the refusal with its place, using the first field and that field's first text;
        // further ones are dropped. A failure that names no field is passed on unchanged.
        const JSONValue* named = failure.body().find(QStringLiteral("fields"));
        const auto object = named ? named->objectValue() : nullptr;
        if (!object || object->empty())
            throw;
        const auto& [key, texts] = *object->begin();
        const auto list = texts.arrayValue();
        refuse(place, key, list && !list->empty() ? list->front().stringValue().value_or(QString()) : QString());
    }
}

// Returns a reference into `object`, which must outlive its use. A key that is present but null
// counts as found.
const JSONValue& member(const JSONValue& object, const QString& key, const QString& place)
{
    const JSONValue* v = object.find(key);
    if (!v)
        refuse(place, key, QStringLiteral("is missing"));
    return *v;
}

// Null is the same as absent, but an empty string is a value: a to-do sent with "note": "" still
// gets a note record.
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
    // Only the keys named here and below are copied, so anything else in the sent to-do is
    // ignored.
    for (const char* key : {"title", "completed", "starred"})
        out.fields[QString::fromLatin1(key)] = member(task, QString::fromLatin1(key), place);
    for (const char* key : {"due_date", "recurrence_type", "recurrence_interval"}) {
        if (const JSONValue* v = task.find(QString::fromLatin1(key)))
            out.fields[QString::fromLatin1(key)] = *v;
    }
    // A null got past member() above and is refused here as if the key weren't there.
    for (const char* key : {"title", "completed", "starred"}) {
        if (out.fields[QString::fromLatin1(key)].isNull())
            refuse(place, QString::fromLatin1(key), QStringLiteral("is missing"));
    }
    check(RecordKinds::task(), out.fields, place);
    out.note = optionalText(task, QStringLiteral("note"), place);
    out.remindAt = optionalText(task, QStringLiteral("remind_at"), place);
    // Parsed only to test it; the text is stored as it was sent.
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
        // A list is added to `out` only once it is fully read, so out.size() is the index of the
        // current one.
        const QString place = placeOf(out.size(), std::nullopt);
        if (!list.isObject())
            refuse(place, QStringLiteral("list"), QStringLiteral("must be an object"));
        JSONValue::Object title{{kTitle, member(list, kTitle, place)}};
        check(RecordKinds::list(), title, place);
        // The title is dereferenced as text below, so anything else must stop here, whatever the
        // record rules let through.
        if (!title[kTitle].stringValue())
            refuse(place, kTitle, QStringLiteral("must be text"));
        const JSONValue::Array* tasks = member(list, QStringLiteral("tasks"), place).arrayValue();
        if (!tasks)
            refuse(place, QStringLiteral("tasks"), QStringLiteral("must be a list of to-dos"));
        // Both limits are tested before this list's to-dos are read, so an oversized import is
        // refused without checking each of them.
        if (static_cast<std::int64_t>(tasks->size()) > TaskRules::maxTasksPerList)
            throw LimitRefusal::full(Limits::listFullText(), TaskRules::maxTasksPerList);
        // Counted over all lists: two lists of 5,001 make 10,002 and are refused at the second,
        // while exactly 10,000 pass.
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
    // Only the body is checked, and any refusal of it is reported as a note that is too long.
    JSONValue::Object body{{QStringLiteral("body"), fields[QStringLiteral("body")]}};
    try {
        RecordValues::check(*RecordKinds::byType(QStringLiteral("note")), body);
    } catch (const ApiFailure&) {
        refuse(place, QStringLiteral("note"), QStringLiteral("is too long"));
    }
    return fields;
}

// Adds the fields the server decides to those that were sent, then creates the task and, where
// given, its note and reminder. `note` comes ready-made from noteFields and is used only if the
// task has one.
void writeTask(RecordPush& push, const QString& listId, const QString& position, ImportedTask& task,
    const JSONValue::Object& note)
{
    Change& change = push.change();
    const QString now = push.now();
    // Null, not an empty string, when the caller has no `via`.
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
    // The import form has no completion time or person, so a finished to-do counts as completed
    // now by the caller.
    if (fields[QStringLiteral("completed")] == JSONValue(true)) {
        fields[QStringLiteral("completed_at")] = now;
        fields[QStringLiteral("completed_by_id")] = push.userId();
        fields[QStringLiteral("completed_via")] = via;
    }
    // The id is generated above because the note and the reminder created next refer to the task
    // by it.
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

// The lists into the change, as many to-dos a part as there is room for;
// a note too long is refused where it comes, and what came before it is
// undone with the rest.
class Importer {
public:
    Importer(ApiCall& call, std::vector<ImportedList> lists)
        : push_(call, RecordKinds::list()), lists_(std::move(lists)), work_(call.h, call.caller.userId, call.now)
    {
    }
    const QString& workId() const { return work_.id(); }

    // Writes until the part is full or the lists run out. False means more is left and the next
    // call goes on from the same place; true means the import is complete.
    bool writeSome(ApiCall& call)
    {
        while (list_ < lists_.size() && call.roomInPart())
            writeNext(call);
        // Done in each part, the last one included, and before the work is marked finished.
        work_.noteMade(call.h, call.change());
        if (list_ < lists_.size())
            return false;
        UnfinishedWork::finish(call.h, work_.id());
        return true;
    }

    JSONValue reply() const
    {
        return JSONValue::object({{QStringLiteral("lists"), JSONValue(static_cast<long long>(lists_.size()))},
            {QStringLiteral("tasks"), JSONValue(static_cast<long long>(tasks_))}});
    }

private:
    // Takes one step: opens a list if none is open, then writes one to-do or closes the list. A
    // list of two to-dos takes three steps: the list with its first to-do, the second to-do, the
    // close. An empty list is made and closed in a single step.
    void writeNext(ApiCall& call)
    {
        ImportedList& list = lists_[list_];
        if (listId_.isEmpty()) {
            // Each list is placed after the one before, which keeps the order sent. The to-do
            // position is reset so that every list starts its own sequence.
            listPosition_ = FractionalIndex::keyAfter(listPosition_);
            listId_ = UUIDv7::generate(call.now);
            PersonalLists::make(push_, listId_, list.title, *listPosition_);
            taskPosition_.reset();
        }
        if (task_ == list.tasks.size()) {
            ++list_;
            task_ = 0;
            listId_.clear();
            return;
        }
        ImportedTask& task = list.tasks[task_];
        // Built before the to-do is written because it may throw, and while list_ and task_ still
        // point at the to-do to be named.
        const JSONValue::Object note = task.note ? noteFields(*task.note, placeOf(list_, task_)) : JSONValue::Object{};
        taskPosition_ = FractionalIndex::keyAfter(taskPosition_);
        writeTask(push_, listId_, *taskPosition_, task, note);
        ++task_;
        ++tasks_;
    }

    RecordPush push_;
    std::vector<ImportedList> lists_;
    UnfinishedWork::Making work_;
    // list_ and task_ point at the next to-do to write and carry over from one part to the next.
    std::size_t list_ = 0;
    std::size_t task_ = 0;
    // Empty while no list is open; writeNext relies on this to know when to make one.
    QString listId_;
    std::optional<QString> listPosition_;
    std::optional<QString> taskPosition_;
    std::int64_t tasks_ = 0;
};

} // namespace

// Checks write scope, the whole body and the room for new lists before any writing is arranged.
// The value returned is null because the real reply is made by the replyWith callback, from the
// importer's counts.
JSONValue run(ApiCall& call)
{
    RecordPush push(call, RecordKinds::list());
    push.requireWriteScope();
    std::vector<ImportedList> lists = readLists(call.body);
    PersonalLists::requireRoomFor(push, static_cast<std::int64_t>(lists.size()));
    auto importer = std::make_shared<Importer>(call, std::move(lists));
    // The first callback shares the importer, so its place survives between parts. The second
    // holds only the work's id and the time, and so needs nothing but a handle to settle the work.
    call.continueWith([importer](ApiCall& part) { return importer->writeSome(part); },
        [work = importer->workId(), now = call.now](sql::Handle& h) { UnfinishedWork::settle(h, work, now); });
    call.replyWith([importer](ApiCall&) { return importer->reply(); });
    return JSONValue();
}

} // namespace tf::server::GenericImport
