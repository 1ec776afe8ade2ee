/*
 * Routes a named tool call to the method that edits the local copy, pushes the result and turns it
 * into a ToolAnswer. A tool method builds a Scope, checks through it, edits through the engine and
 * returns an Edit, which holds the work left for after the push round. call() then runs that
 * round, an optional walk and the Edit's cleanup before it decides between an error and an answer.
 * The answer is built from a second Scope, so it shows what the round left and not what the tool
 * first wrote.
 */
#include "cli/McpWrites.h"

#include "cli/McpWritesScope.h"
#include "cli/WriteRound.h"
#include "core/agents/MCPError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf::cli {

namespace {

// Gives nothing for a person, for an agent whose own record is not in the copy, and for an agent
// whose record names no owner, so an empty owner must be handled even when isAgent is set.
std::optional<QString> ownerOf(const Store& store, const QString& me, bool isAgent)
{
    if (!isAgent)
        return std::nullopt;
    const std::optional<UserRecord> user = store.fetch<UserRecord>(me);
    return user ? user->ownerID : std::nullopt;
}

const QStringList& carried()
{
    // A name listed here also needs a branch in call() or an entry in plainTools(). With neither,
    // the Edit would keep an empty answer function, and calling that throws
    // std::bad_function_call.
    static const QStringList tools{QStringLiteral("add_task"), QStringLiteral("update_task"), QStringLiteral("delete_task"),
        QStringLiteral("add_item"), QStringLiteral("create_list"), QStringLiteral("update_list"), QStringLiteral("delete_list"),
        QStringLiteral("create_folder"), QStringLiteral("comment"), QStringLiteral("update_comment"), QStringLiteral("delete_comment"),
        QStringLiteral("add_link"), QStringLiteral("delete_link"), QStringLiteral("write_page"), QStringLiteral("replace_in_page"),
        QStringLiteral("add_subtask"), QStringLiteral("update_subtask"), QStringLiteral("delete_subtask"),
        QStringLiteral("accept_invitation"), QStringLiteral("decline_invitation"), QStringLiteral("invite"),
        QStringLiteral("remove_member"), QStringLiteral("set_role"), QStringLiteral("attach_file"), QStringLiteral("delete_file")};
    return tools;
}

} // namespace

// The methods here share one signature and return an Edit directly. One that returns a Task or
// takes a further argument, such as answerInvitation, needs its own branch in call().
const std::map<QString, McpWrites::Edit (McpWrites::*)(const JSONValue::Object&)>& McpWrites::plainTools()
{
    static const std::map<QString, Edit (McpWrites::*)(const JSONValue::Object&)> tools{
        {QStringLiteral("comment"), &McpWrites::comment},
        {QStringLiteral("update_comment"), &McpWrites::updateComment},
        {QStringLiteral("delete_comment"), &McpWrites::deleteComment},
        {QStringLiteral("add_link"), &McpWrites::addLink},
        {QStringLiteral("delete_link"), &McpWrites::deleteLink},
        {QStringLiteral("write_page"), &McpWrites::writePage},
        {QStringLiteral("replace_in_page"), &McpWrites::replaceInPage},
        {QStringLiteral("add_subtask"), &McpWrites::addSubtask},
        {QStringLiteral("update_subtask"), &McpWrites::updateSubtask},
        {QStringLiteral("delete_subtask"), &McpWrites::deleteSubtask},
        {QStringLiteral("remove_member"), &McpWrites::removeMember},
        {QStringLiteral("set_role"), &McpWrites::setRole},
        {QStringLiteral("delete_file"), &McpWrites::deleteFile},
    };
    return tools;
}

// Members are initialised in the order the struct declares them, not the order written here, so
// answers must be declared before owner, and owner before resolver.
McpWrites::Scope::Scope(const Store& store, const QTimeZone& zone, const QDateTime& now, bool isAgent)
    : store(store), answers(store, zone, now), owner(ownerOf(store, answers.me(), isAgent)),
      resolver(store, answers.me(), owner), rights(store, answers.me())
{
}

ListRecord McpWrites::Scope::listOf(const QString& listID) const
{
    const std::optional<ListRecord> list = store.fetch<ListRecord>(listID);
    // Rights are judged on the list, so a to-do whose list has not arrived is refused here and
    // never reaches that check.
    if (!list)
        throw MCPError(QStringLiteral("That to-do's list is not in tf's copy yet"));
    return *list;
}

TaskRecord McpWrites::Scope::writableTask(const JSONValue::Object& arguments, const QString& what) const
{
    const TaskRecord task = resolver.task(McpArguments::requiredText(arguments, "task"));
    rights.need(listOf(task.listID), "write_tasks", what);
    return task;
}

McpWrites::McpWrites(Store& store, SyncEngine& engine, QString uploads, QTimeZone zone, bool isAgent)
    : store_(store), engine_(engine), uploads_(std::move(uploads)), zone_(std::move(zone)), isAgent_(isAgent)
{
}

bool McpWrites::carriesOut(const QString& tool)
{
    return carried().contains(tool);
}

McpWrites::Scope McpWrites::scope() const
{
    return Scope(store_, zone_, now(), isAgent_);
}

QDateTime McpWrites::now() const
{
    return QDateTime::currentDateTimeUtc();
}

// The parameters are taken by value because a reference could dangle once the coroutine is
// suspended. A tool method that throws leaves before round.run(), so its error goes straight to
// the caller.
QCoro::Task<ToolAnswer> McpWrites::call(QString tool, JSONValue::Object arguments)
{
    // Heard from before the first edit, so that no refusal is missed.
    WriteRound round(engine_);
    Edit edit;
    if (tool == QLatin1String("add_task"))
        edit = addTask(arguments);
    else if (tool == QLatin1String("update_task"))
        edit = co_await updateTask(arguments);
    else if (tool == QLatin1String("delete_task"))
        edit = deleteTask(arguments);
    else if (tool == QLatin1String("add_item"))
        edit = addItem(arguments);
    else if (tool == QLatin1String("create_list"))
        edit = co_await createList(arguments);
    else if (tool == QLatin1String("update_list"))
        edit = co_await updateList(arguments);
    else if (tool == QLatin1String("delete_list"))
        edit = deleteList(arguments);
    else if (tool == QLatin1String("create_folder"))
        edit = createFolder(arguments);
    else if (tool == QLatin1String("accept_invitation") || tool == QLatin1String("decline_invitation"))
        edit = answerInvitation(arguments, tool == QLatin1String("accept_invitation"));
    else if (tool == QLatin1String("invite"))
        edit = co_await invite(arguments);
    else if (tool == QLatin1String("attach_file"))
        edit = co_await attachFile(arguments);
    else if (const auto plain = plainTools().find(tool); plain != plainTools().end())
        edit = (this->*plain->second)(arguments);
    co_await round.run();
    if (edit.walkAfter && !round.queued())
        co_await engine_.walk();
    // Runs before the refusal check, so a refused call is cleaned up too; attachFile relies on
    // this to remove its waiting bytes.
    if (edit.afterRound)
        edit.afterRound();

    ToolAnswer out;
    // A refusal outranks the part-way sentence, which is read only when no refusal was found for
    // the Edit's ids.
    if (const std::optional<QString> refused = round.refusalOf(edit.ids)) {
        out.error = *refused;
        co_return out;
    }
    if (!edit.stoppedPartWay.isEmpty()) {
        out.error = edit.stoppedPartWay;
        if (round.queued())
            out.error += QLatin1Char(' ') + WriteRound::queuedNote();
        co_return out;
    }
    const Scope after = scope();
    out.json = edit.answer(after.answers);
    if (round.queued())
        out.notes << WriteRound::queuedNote();
    co_return out;
}

} // namespace tf::cli
