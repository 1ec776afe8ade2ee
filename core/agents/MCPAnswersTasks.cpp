#include "core/agents/MCPAnswers.h"

#include "core/present/AgentStore.h"

#include <QSet>

namespace tf {
namespace {

JSONValue repeats(const TaskRecord& task)
{
    if (!task.recurrenceType)
        return nullptr;
    return QStringLiteral("every %1 %2").arg(task.recurrenceInterval.value_or(1)).arg(*task.recurrenceType);
}

} // namespace

JSONValue MCPAnswers::Counts::json() const
{
    return JSONValue::Object{
        {QStringLiteral("subtasks"), static_cast<long long>(subtasks)},
        {QStringLiteral("subtasks_done"), static_cast<long long>(subtasksDone)},
        {QStringLiteral("comments"), static_cast<long long>(comments)},
        {QStringLiteral("links"), static_cast<long long>(links)},
        {QStringLiteral("files"), static_cast<long long>(files)},
    };
}

std::map<QString, MCPAnswers::Counts> MCPAnswers::counts(const std::vector<QString>& taskIDs) const
{
    std::map<QString, Counts> out;
    if (taskIDs.empty())
        return out;
    const QSet<QString> ids(taskIDs.begin(), taskIDs.end());
    for (const QString& id : ids)
        out[id] = Counts{};
    for (const auto& [id, counted] : store_->childCounts(ids))
        static_cast<Store::ChildCounts&>(out[id]) = counted;
    return out;
}

std::map<QString, QString> MCPAnswers::myReminders(sql::Handle& h) const
{
    std::map<QString, QString> reminders;
    for (const ReminderRecord& reminder : Store::remindersOf(me_, h))
        reminders.emplace(reminder.taskID, reminder.remindAt);
    return reminders;
}

JSONValue::Array MCPAnswers::tasks(const std::vector<TaskRecord>& records) const
{
    std::vector<QString> ids;
    ids.reserve(records.size());
    for (const TaskRecord& record : records)
        ids.push_back(record.id);
    const std::map<QString, Counts> counted = counts(ids);
    const std::map<QString, QString> reminders = store_->read([&](sql::Handle& h) { return myReminders(h); });
    JSONValue::Array out;
    out.reserve(records.size());
    for (const TaskRecord& record : records) {
        const auto c = counted.find(record.id);
        const auto reminder = reminders.find(record.id);
        out.push_back(taskJSON(record, c == counted.end() ? Counts{} : c->second,
            reminder == reminders.end() ? std::nullopt : std::optional<QString>(reminder->second)));
    }
    return out;
}

JSONValue MCPAnswers::task(const TaskRecord& record) const
{
    return tasks({record}).front();
}

JSONValue MCPAnswers::taskJSON(
    const TaskRecord& t, const Counts& counts, const std::optional<QString>& reminder) const
{
    const bool open = !t.completed && t.dueDate;
    const std::optional<AgentWorkState> work = present::agentWorkState(*store_, t);
    JSONValue::Object json{
        {QStringLiteral("id"), t.id},
        {QStringLiteral("title"), t.title},
        {QStringLiteral("kind"), TaskRecord::rawValue(t.kind())},
        {QStringLiteral("list"), listTitle(t.listID)},
        {QStringLiteral("list_id"), t.listID},
        {QStringLiteral("position"), t.position},
        {QStringLiteral("completed"), t.completed},
        {QStringLiteral("completed_at"), iso(t.completedAt)},
        {QStringLiteral("completed_by"), personName(t.completedByID)},
        {QStringLiteral("completed_by_id"), orNull(t.completedByID)},
        {QStringLiteral("starred"), t.starred},
        {QStringLiteral("due_date"), orNull(t.dueDate)},
        {QStringLiteral("due_today"), open && *t.dueDate == today_},
        {QStringLiteral("overdue"), open && *t.dueDate < today_},
        {QStringLiteral("time_zone"), QString::fromUtf8(timeZone_.id())},
        {QStringLiteral("repeats"), repeats(t)},
        {QStringLiteral("reminder"), iso(reminder)},
        {QStringLiteral("agent_status"), work ? JSONValue(work->status.rawValue()) : JSONValue()},
        {QStringLiteral("assigned_to"), personName(t.assigneeID)},
        {QStringLiteral("assignee_id"), orNull(t.assigneeID)},
        {QStringLiteral("assigned_by"), personName(t.assignedByID)},
        {QStringLiteral("assigned_by_id"), orNull(t.assignedByID)},
        {QStringLiteral("assigned_at"), iso(t.assignedAt)},
        {QStringLiteral("created_by"), personName(t.createdByID)},
        {QStringLiteral("created_by_id"), orNull(t.createdByID)},
        {QStringLiteral("created_at"), iso(t.createdAt)},
        {QStringLiteral("updated_at"), iso(t.updatedAt)},
        {QStringLiteral("counts"), counts.json()},
    };
    if (t.url)
        json.emplace(QStringLiteral("url"), *t.url);
    return json;
}

JSONValue MCPAnswers::page(const PageRecord& p) const
{
    return JSONValue::Object{
        {QStringLiteral("id"), p.id},
        {QStringLiteral("text"), p.plainText},
        {QStringLiteral("created_by"), personName(p.createdByID)},
        {QStringLiteral("created_by_id"), orNull(p.createdByID)},
        {QStringLiteral("created_at"), iso(p.createdAt)},
        {QStringLiteral("updated_at"), iso(p.updatedAt)},
    };
}

JSONValue MCPAnswers::subtask(const SubtaskRecord& s) const
{
    return JSONValue::Object{
        {QStringLiteral("id"), s.id},
        {QStringLiteral("title"), s.title},
        {QStringLiteral("completed"), s.completed},
        {QStringLiteral("position"), s.position},
        {QStringLiteral("created_by"), personName(s.createdByID)},
        {QStringLiteral("created_by_id"), orNull(s.createdByID)},
        {QStringLiteral("created_at"), iso(s.createdAt)},
        {QStringLiteral("updated_at"), iso(s.updatedAt)},
    };
}

JSONValue MCPAnswers::comment(const CommentRecord& c) const
{
    return JSONValue::Object{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("author"), nameOrSomeone(c.authorID)},
        {QStringLiteral("author_id"), c.authorID},
        {QStringLiteral("text"), c.text},
        {QStringLiteral("created_at"), iso(c.createdAt)},
        {QStringLiteral("edited_at"), iso(c.editedAt)},
    };
}

JSONValue MCPAnswers::file(const FileRecord& f) const
{
    return JSONValue::Object{
        {QStringLiteral("id"), f.id},
        {QStringLiteral("name"), f.name},
        {QStringLiteral("bytes"), static_cast<long long>(f.byteSize)},
        {QStringLiteral("type"), f.contentType},
        {QStringLiteral("state"), f.state},
        {QStringLiteral("uploaded_by"), nameOrSomeone(f.uploaderID)},
        {QStringLiteral("uploaded_by_id"), f.uploaderID},
        {QStringLiteral("created_at"), iso(f.createdAt)},
        {QStringLiteral("updated_at"), iso(f.updatedAt)},
    };
}

JSONValue MCPAnswers::link(const LinkRecord& l) const
{
    return JSONValue::Object{
        {QStringLiteral("id"), l.id},
        {QStringLiteral("url"), l.url},
        {QStringLiteral("title"), orNull(l.title)},
        {QStringLiteral("description"), orNull(l.description)},
        {QStringLiteral("site_name"), orNull(l.siteName)},
        {QStringLiteral("position"), l.position},
        {QStringLiteral("created_by"), personName(l.createdByID)},
        {QStringLiteral("created_by_id"), orNull(l.createdByID)},
        {QStringLiteral("created_at"), iso(l.createdAt)},
        {QStringLiteral("updated_at"), iso(l.updatedAt)},
    };
}

} // namespace tf
