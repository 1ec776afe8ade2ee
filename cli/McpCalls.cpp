/*
 * Answers a tool call by name, from the local copy or through the sync engine, and shapes the
 * outcome into a result object with content blocks. call() checks the tool and the session, asks
 * for a fresh copy, then hands over to answer(), which picks the branch for the name. A failure
 * inside answer() becomes an error result, while an unknown or withheld tool is thrown as
 * InvalidToolCall. Reads of the copy work without an engine; writes, claims, file contents,
 * history and the work queue need the one this process may hold.
 */
#include "cli/McpCalls.h"

#include "cli/AccountSession.h"
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/Resolver.h"
#include "cli/ToolAnswer.h"
#include "core/activity/HistoryRequests.h"
#include "core/agents/AgentWorkQueue.h"
#include "core/agents/MCPAnswers.h"
#include "core/agents/MCPError.h"
#include "core/agents/MCPFile.h"
#include "core/net/UserFacingError.h"
#include "core/present/TaskLink.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QLocale>

namespace tf::cli {

namespace {

using namespace McpArguments;

const QString notSignedIn = QStringLiteral("Not signed in: run tf login");

JSONValue textBlock(const QString& text)
{
    return JSONValue::object({{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
}

JSONValue errorResult(const QString& sentence)
{
    return JSONValue::object({{QStringLiteral("content"), JSONValue::array({textBlock(sentence)})}, {QStringLiteral("isError"), true}});
}

JSONValue wrapped(const char* name, JSONValue::Array items)
{
    return JSONValue::object({{QString::fromLatin1(name), JSONValue(std::move(items))}});
}

// Looks through the whole catalogue, not just what offered() gives, so that call() can tell an
// unknown tool from one kept for agents.
const MCPTools::Tool* catalogued(const QString& name)
{
    for (const MCPTools::Tool& tool : MCPTools::all()) {
        if (tool.name == name)
            return &tool;
    }
    return nullptr;
}

// The throw is caught in call() and becomes an error result, so a branch may ask for the engine
// without testing for it first.
SyncEngine& engineOf(AccountSession& session)
{
    if (!session.engine())
        throw MCPError(QStringLiteral("Another tf process is syncing this sign-in; this one answers only from the local copy"));
    return *session.engine();
}

QString staleNote(const std::optional<QDateTime>& synced)
{
    if (!synced)
        return QStringLiteral("The server can't be reached: this answer is from the local copy, which has never synced.");
    return QStringLiteral("The server can't be reached: this answer is from the local copy as of %1.")
        .arg(MCPAnswers::iso(*synced).stringValue().value_or(QString()));
}

} // namespace

// What a branch hands back: blocks, json and notes make up the content, and a non-empty error
// replaces them all.
struct McpCalls::Answer : ToolAnswer {};

McpCalls::McpCalls(AccountSession* session, QTimeZone zone) : session_(session), zone_(std::move(zone))
{
    // A null session means not signed in. It counts as a person, so offered() gives the person's
    // tools while call() answers with the login sentence.
    isAgent_ = session_ && session_->profile().isAgent();
}

std::vector<MCPTools::Tool> McpCalls::offered() const
{
    return MCPTools::offered(isAgent_);
}

QCoro::Task<JSONValue> McpCalls::call(QString name, JSONValue::Object arguments, QString protocolVersion)
{
    const MCPTools::Tool* tool = catalogued(name);
    if (!tool)
        throw InvalidToolCall(QStringLiteral("tf has no tool %1").arg(name));
    // Checked before the session, so without one, an agent-only tool is refused by this throw and
    // not by the login sentence.
    if (!isAgent_ && MCPTools::agentOnly().contains(name))
        throw InvalidToolCall(QStringLiteral("The tool %1 is offered only to agents").arg(name));
    if (!session_)
        co_return errorResult(notSignedIn);
    // Both refusals below come before the refresh, so a write that can't go out costs no round
    // with the server.
    const bool writes = McpWrites::carriesOut(name);
    if (writes && !session_->engine())
        co_return errorResult(QStringLiteral("Another tf process is syncing this sign-in: this one changes nothing"));
    if (writes && session_->engine()->isOffline())
        co_return errorResult(QStringLiteral("tf is offline: nothing was changed"));

    // A failed refresh does not end the call: the error is kept, and a note on the age of the copy
    // is added at the end if the server was unreachable.
    const std::exception_ptr stale = (co_await session_->freshen()).failure;
    // signedOut() can turn true during the refresh just awaited, and again during the tool's own
    // requests, hence the second test after answer().
    if (session_->signedOut())
        co_return errorResult(notSignedIn);
    Answer answer;
    try {
        Answer answered = co_await this->answer(name, std::move(arguments));
        answer = std::move(answered);
    } catch (const MCPError& error) {
        answer.error = QString::fromUtf8(error.what());
    } catch (const std::exception& error) {
        answer.error = UserFacingError::words(error);
    }
    if (session_->signedOut())
        co_return errorResult(notSignedIn);
    if (!answer.error.isEmpty())
        co_return errorResult(answer.error);

    // The order is fixed: the branch's own blocks, its JSON as text, its notes, and last the
    // remark on a stale copy.
    JSONValue::Array content = answer.blocks;
    if (answer.json)
        content.push_back(textBlock(QString::fromUtf8(answer.json->serialize())));
    for (const QString& note : answer.notes)
        content.push_back(textBlock(note));
    if (stale && UserFacingError::isUnreachable(stale))
        content.push_back(textBlock(staleNote(session_->lastSynced())));
    JSONValue::Object out{{QStringLiteral("content"), JSONValue(std::move(content))}, {QStringLiteral("isError"), false}};
    // The JSON goes out a second time as data, but only when it is an object and the client speaks
    // exactly this protocol version.
    if (answer.json && answer.json->isObject() && protocolVersion == QLatin1String("2025-06-18"))
        out.emplace(QStringLiteral("structuredContent"), *answer.json);
    co_return JSONValue(std::move(out));
}

QCoro::Task<McpCalls::Answer> McpCalls::answer(QString name, JSONValue::Object arguments)
{
    const Store& store = session_->store();
    const MCPAnswers answers(store, zone_, QDateTime::currentDateTimeUtc());
    std::optional<QString> owner;
    // An agent's own user record names its owner; if the copy lacks that record, owner stays
    // empty.
    if (isAgent_) {
        const std::optional<UserRecord> me = store.fetch<UserRecord>(answers.me());
        owner = me ? me->ownerID : std::nullopt;
    }
    const Resolver resolver(store, answers.me(), owner);
    Answer out;
    if (name == QLatin1String("lists")) {
        out.json = answers.lists();
    } else if (name == QLatin1String("list")) {
        out.json = answers.listDetail(resolver.list(requiredText(arguments, "list")));
    } else if (name == QLatin1String("tasks")) {
        out.json = tasks(arguments, answers, resolver);
    } else if (name == QLatin1String("task")) {
        out.json = answers.detail(resolver.task(requiredText(arguments, "task")));
    } else if (name == QLatin1String("file")) {
        Answer fetched = co_await file(arguments, answers);
        out = std::move(fetched);
    } else if (name == QLatin1String("search")) {
        std::optional<QString> listID;
        if (const std::optional<QString> given = optionalText(arguments, "list_id")) {
            const std::optional<ListRecord> list = resolver.findList(*given);
            // An id or title that matches nothing is an error, so that it is not mistaken for a
            // search without a list.
            if (!list)
                throw MCPError(QStringLiteral("list_id %1 is no list of yours: give a list's id or exact title (see lists)").arg(*given));
            listID = list->id;
        }
        out.json = JSONValue(answers.tasks(answers.search(arguments, listID)));
    } else if (name == QLatin1String("tags")) {
        JSONValue::Array tags;
        for (const QString& tag : store.tags())
            tags.push_back(tag);
        out.json = wrapped("tags", std::move(tags));
    } else if (name == QLatin1String("activity")) {
        const std::optional<QString> task = optionalText(arguments, "task");
        const std::optional<QString> list = optionalText(arguments, "list");
        // Equal means that both or neither were given.
        if (task.has_value() == list.has_value())
            throw MCPError(QStringLiteral("Give exactly one of task or list"));
        const HistorySubject subject = task ? HistorySubject::task(resolver.task(*task).id) : HistorySubject::list(resolver.list(*list).id);
        const JSONValue* limit = argument(arguments, "limit");
        const std::int64_t most = MCPTools::clamp(limit ? std::optional<JSONValue>(*limit) : std::nullopt, MCPTools::activity, MCPTools::maxActivity);
        const JSONValue::Array history = co_await activity::historyObjects(engineOf(*session_), subject);
        out.json = MCPAnswers::activity(history, most);
    } else if (name == QLatin1String("invitations")) {
        out.json = wrapped("invitations", answers.invitations());
    } else if (name == QLatin1String("work_queue")) {
        const std::vector<AgentWorkItem> items = co_await agents::agentWorkQueue(engineOf(*session_), answers.me());
        JSONValue::Array queue;
        for (const AgentWorkItem& item : items)
            queue.push_back(answers.workItem(item));
        out.json = wrapped("work_queue", std::move(queue));
    } else if (McpWrites::carriesOut(name)) {
        // The engine is dereferenced without a test: call() has already turned away a write when
        // there is none.
        McpWrites writes(session_->store(), *session_->engine(), session_->profile().path(QStringLiteral("uploads")), zone_,
                         isAgent_);
        ToolAnswer written = co_await writes.call(name, std::move(arguments));
        static_cast<ToolAnswer&>(out) = std::move(written);
    } else if (name == QLatin1String("claim")) {
        Answer claimed = co_await claim(arguments, resolver);
        out = std::move(claimed);
    }
    co_return out;
}

JSONValue McpCalls::tasks(const JSONValue::Object& arguments, const MCPAnswers& answers, const Resolver& resolver) const
{
    const QString named = requiredText(arguments, "list");
    const bool withCompleted = optionalBool(arguments, "include_completed");
    const JSONValue* limitArgument = argument(arguments, "limit");
    const std::int64_t limit = MCPTools::clamp(
        limitArgument ? std::optional<JSONValue>(*limitArgument) : std::nullopt, MCPTools::page, MCPTools::maxPage);
    const std::int64_t skip = offset(arguments);

    const Store& store = session_->store();
    std::vector<TaskRecord> shown;
    // Real lists are looked up first, so a list whose title equals a smart list's name is the one
    // shown.
    std::optional<ListRecord> list = resolver.findList(named);
    std::optional<Store::SmartList> smart;
    if (!list)
        smart = Store::smartListFromRawValue(named.toLower());
    if (list) {
        shown = store.sortedTasks(list->id);
    } else if (smart) {
        shown = store.smartList(*smart, answers.today());
    } else {
        // Neither lookup matched: this is called for the error it throws, and its result is
        // dropped.
        resolver.list(named);
    }
    const bool completedList = smart.has_value() && *smart == Store::SmartList::Completed;
    // The completed list keeps its tasks whatever include_completed says; dropping them would
    // leave it empty.
    if (!withCompleted && !completedList)
        std::erase_if(shown, [](const TaskRecord& t) { return t.completed; });
    // Filtered before counting, so total gives away nothing about tasks the user can't see.
    std::erase_if(shown, [&](const TaskRecord& t) { return !resolver.canSee(t); });

    const auto total = static_cast<std::int64_t>(shown.size());
    // With 25 tasks and a limit of 10, offset 20 gives the five tasks 20 to 24. Offset 40 is cut
    // to 25, which makes an empty page, and the reply still names 40 as its offset.
    const std::int64_t from = std::min(skip, total);
    const std::int64_t to = std::min(total, from + limit);
    const std::vector<TaskRecord> page(shown.begin() + from, shown.begin() + to);
    return JSONValue::object({{QStringLiteral("tasks"), JSONValue(answers.tasks(page))}, {QStringLiteral("total"), total},
        {QStringLiteral("offset"), skip}, {QStringLiteral("limit"), limit}});
}

// Both parameters are references held across a co_await. That works because answer() awaits this
// at once and keeps them alive in its own frame; a caller that let them go before the task ended
// would leave them dangling.
QCoro::Task<McpCalls::Answer> McpCalls::file(const JSONValue::Object& arguments, const MCPAnswers& answers)
{
    const QString id = requiredText(arguments, "file");
    const Store& store = session_->store();
    const std::optional<FileRecord> record = store.fetch<FileRecord>(id);
    const std::optional<TaskRecord> task = record ? store.fetch<TaskRecord>(record->taskID) : std::nullopt;
    // A missing record, a missing task and a task out of sight get the same words, so the reply
    // does not tell that a hidden file exists.
    if (!record || !task || !Resolver(store, answers.me(), std::nullopt).canSee(*task))
        throw MCPError(QStringLiteral("No file has the id \"%1\" (ids come from task's files)").arg(id));
    Answer out;
    out.blocks.push_back(textBlock(QString::fromUtf8(MCPFile::value(*record).serialize())));
    // Without the engine this throws, and the description block above is lost with it: the tool
    // then answers with the error alone.
    SyncEngine& engine = engineOf(*session_);
    if (MCPFile::linksInstead(*record)) {
        const QUrl url = co_await engine.downloadURL(record->id);
        out.blocks.push_back(textBlock(QString::fromUtf8(
            JSONValue::object({{QStringLiteral("download_url"), url.toString(QUrl::FullyEncoded)}}).serialize())));
    } else {
        const QByteArray bytes = co_await engine.fileData(*record);
        out.blocks.push_back(MCPFile::block(*record, bytes));
    }
    co_return out;
}

QCoro::Task<McpCalls::Answer> McpCalls::claim(const JSONValue::Object& arguments, const Resolver& resolver)
{
    // A queued to-do may not have reached the local copy yet: an id or link
    // of one that is not here still names it.
    const QString named = requiredText(arguments, "task");
    AgentWorkItem item;
    try {
        item.taskID = resolver.task(named).id;
    } catch (const MCPError&) {
        // A text that is neither a known task nor an id or link passes the resolver's error on
        // unchanged.
        const std::optional<QString> id = TaskLink::id(named);
        if (!id)
            throw;
        item.taskID = *id;
    }
    item.trigger = requiredText(arguments, "trigger");
    const std::optional<QString> sessionURL = optionalText(arguments, "session_url");
    SyncEngine& engine = engineOf(*session_);
    // Locals, not temporaries, in a co_await's operand (GCC 12).
    const QString agentID = session_->profile().userID;
    const QString runner = QStringLiteral("tf");
    const ClaimResult result = co_await agents::claimAgentWork(engine, agentID, item, runner, sessionURL);
    Answer out;
    // A claim that came too late is an error result, so the caller does not go on as if the task
    // were its own.
    if (result.kind == ClaimResult::Kind::taken)
        out.error = QStringLiteral("Someone has claimed this already: leave it to them");
    else
        out.json = JSONValue::object({{QStringLiteral("claimed"), JSONValue::object({{QStringLiteral("id"), result.id}})}});
    co_return out;
}

} // namespace tf::cli
