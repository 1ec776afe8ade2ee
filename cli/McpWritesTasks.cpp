/*
 * Adds, changes and deletes to-dos, and adds pages and links to a list. The helpers at the top
 * turn text arguments into checked values and throw MCPError on a bad one; the methods then write
 * through the engine, which works on the same store the answers are read from. Each method returns
 * an Edit with the ids it touched and an answer function. That function runs after the method has
 * returned, so it holds ids by value and, except after a delete, fetches the records anew.
 */
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/McpWritesScope.h"
#include "core/agents/AgentRequests.h"
#include "core/agents/MCPError.h"
#include "core/net/UserFacingError.h"
#include "core/present/QuickAdd.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace tf::cli {

using namespace McpArguments;

namespace {

// The word that clears a value. The readers below compare it exactly, so "None" is not taken for
// it.
const QString none = QStringLiteral("none");

// A to-do or list named by a secondary argument: the resolver's sentence,
// led by the argument's name.
template <typename Find>
auto named(const char* key, Find find)
{
    // Only an MCPError gets the prefix, as in "before: " and then the resolver's sentence; other
    // exceptions pass through unchanged.
    try {
        return find();
    } catch (const MCPError& error) {
        throw MCPError(QStringLiteral("%1: %2").arg(QLatin1String(key), QString::fromUtf8(error.what())));
    }
}

// Reads and checks every title before the caller creates the first to-do, so a blank third entry
// in "titles" means that none are added. Titles are returned as given, untrimmed.
QStringList titlesOf(const JSONValue::Object& arguments)
{
    const std::optional<QString> title = optionalText(arguments, "title");
    const JSONValue* many = argument(arguments, "titles");
    // True when both are given and when neither is.
    if (title.has_value() == (many != nullptr))
        throw MCPError(QStringLiteral("Give title or titles, not both and not neither"));
    if (title) {
        if (title->trimmed().isEmpty())
            throw MCPError(QStringLiteral("title is empty"));
        return {*title};
    }
    const JSONValue::Array* array = many->arrayValue();
    if (!array || array->empty())
        throw MCPError(QStringLiteral("titles is an array of one or more strings"));
    QStringList out;
    for (const JSONValue& item : *array) {
        const std::optional<QString> text = item.stringValue();
        if (!text || text->trimmed().isEmpty())
            throw MCPError(QStringLiteral("titles holds only strings that are not empty"));
        out << *text;
    }
    return out;
}

// "2026-12-05", or none for "none".
std::optional<QString> dueDateOf(const QString& text)
{
    if (text == none)
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    // The ISO parser can accept a date with more text behind it, such as a time, so the length is
    // checked as well. "2026-02-30" has the right length and fails as no valid day.
    if (text.size() != 10 || !day.isValid())
        throw MCPError(QStringLiteral("due_date is YYYY-MM-DD or \"none\", not \"%1\"").arg(text));
    return text;
}

// Both set or both empty; empty means that the to-do does not repeat.
struct Repeat {
    std::optional<QString> type;
    std::optional<std::int64_t> interval;
};

// "week", "week:2", "none".
Repeat repeatOf(const QString& text)
{
    if (text == none)
        return {};
    // The number may run from 1 to 999: "week:0" and "week:1000" don't match.
    static const QRegularExpression form(QStringLiteral("^(day|week|month|year)(?::([1-9][0-9]{0,2}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        throw MCPError(QStringLiteral("repeat is day, week, month or year, optionally :N (week:2), or \"none\", not \"%1\"").arg(text));
    const QString every = match.captured(2);
    // "week:2" gives week and 2; a plain "week" has an empty second capture and gets the interval
    // 1.
    return {match.captured(1), every.isEmpty() ? 1 : every.toLongLong()};
}

// An instant with its zone, as the server keeps reminders; none for "none".
std::optional<QString> reminderOf(const QString& text)
{
    if (text == none)
        return std::nullopt;
    // Checked apart from the parser, which would read a time without a zone as local time. Both
    // +02:00 and +0200 pass.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-][0-9]{2}:?[0-9]{2})$"));
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid() || !zoned.match(text).hasMatch())
        throw MCPError(QStringLiteral("reminder is an ISO 8601 time with its zone (2026-12-05T09:30:00Z) or \"none\", not \"%1\"").arg(text));
    // Converted to UTC with whole seconds: "2026-12-05T09:30:00+02:00" becomes
    // "2026-12-05T07:30:00Z", and a fraction of a second is dropped.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

// The member an assignee argument names among the list's choices; the
// user's own agents are named by their records, which the copy may lack.
std::optional<QString> assigneeOf(const McpWrites::Scope& scope, const QString& text, const QString& listID,
                                  const std::vector<UserRecord>& ownAgents)
{
    if (text == none)
        return std::nullopt;
    QStringList agentIDs;
    for (const UserRecord& agent : ownAgents)
        agentIDs << agent.id;
    // Choices depend on the list, so for a to-do that is being moved the caller passes the list it
    // moves to.
    const QStringList choices = scope.store.assignChoices(listID, agentIDs);
    // "me" in any case is taken before names are looked at; a member who is called Me has to be
    // given by id.
    if (text.compare(QLatin1String("me"), Qt::CaseInsensitive) == 0) {
        if (!choices.contains(scope.me()))
            throw MCPError(QStringLiteral("assignee: you're not a member of this to-do's list"));
        return scope.me();
    }
    // Own agents come first because their records may have come from the server and be missing
    // from the copy. Someone without a known name gets an empty one.
    const auto nameOf = [&](const QString& id) {
        for (const UserRecord& agent : ownAgents) {
            if (agent.id == id)
                return agent.name;
        }
        return scope.answers.personName(id).stringValue().value_or(QString());
    };
    QStringList found;
    for (const QString& id : choices) {
        // Ids must match exactly, names in any case. All choices are gone through, so that a
        // shared name is noticed.
        if (id == text || nameOf(id).compare(text, Qt::CaseInsensitive) == 0)
            found << id;
    }
    if (found.isEmpty())
        throw MCPError(QStringLiteral("assignee: no member of this to-do's list is called \"%1\"").arg(text));
    // Guessing between two people of one name could assign the wrong one, so the error lists their
    // ids, one of which can be given instead.
    if (found.size() > 1)
        throw MCPError(QStringLiteral("assignee: several members are called \"%1\": give the user id (%2)").arg(text, found.join(QStringLiteral(", "))));
    return found.front();
}

// `key` leads only the error of a list that isn't found. The rights check stands outside named(),
// so a refusal keeps its own words, completed by `what`.
ListRecord writableList(const McpWrites::Scope& scope, const QString& text, const char* key, const QString& what)
{
    const ListRecord list = named(key, [&] { return scope.resolver.list(text); });
    scope.rights.need(list, "write_tasks", what);
    return list;
}

} // namespace

McpWrites::Edit McpWrites::addTask(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const ListRecord list = writableList(s, requiredText(arguments, "list"), "list", QStringLiteral("add to-dos to it"));
    const QStringList titles = titlesOf(arguments);
    const bool literal = optionalBool(arguments, "literal");

    Edit edit;
    // Taken once, so words like "tomorrow" mean the same day in every title of the call, even if
    // midnight passes in between.
    const QDateTime at = now();
    for (const QString& title : titles) {
        try {
            // A literal title skips the parser: "Pay rent tomorrow" keeps all three words and gets
            // no date.
            if (literal) {
                edit.ids << engine_.tasks().createTask(list.id, title, {}).id;
                continue;
            }
            const QuickAdd quick = QuickAdd::parse(title, at, zone_, true, true);
            TaskEdits::NewTask facts;
            facts.starred = quick.starred;
            facts.dueDate = quick.dueDate;
            // Uses the title the parser left, without the words it read as facts. "Call mom
            // tomorrow" becomes "Call mom", due the next day.
            const TaskRecord task = engine_.tasks().createTask(list.id, quick.title, facts);
            edit.ids << task.id;
            // Repeating and the reminder are written in steps of their own after the to-do exists,
            // because both need its id.
            if (quick.recurrenceType) {
                engine_.tasks().updateTask(task.id, [&](TaskRecord& t) {
                    t.recurrenceType = quick.recurrenceType;
                    t.recurrenceInterval = quick.recurrenceInterval;
                });
            }
            if (quick.remindAt)
                engine_.reminders().setReminder(task.id, *quick.remindAt, zone_.id());
        } catch (const std::exception& error) {
            // Each to-do is its own write: those before it stay and go up.
            if (edit.ids.isEmpty())
                throw;
            edit.stoppedPartWay = QStringLiteral("Added %1 of %2 to-dos (%3); \"%4\" and those after it were not added: %5")
                                      .arg(QString::number(edit.ids.size()), QString::number(titles.size()),
                                          edit.ids.join(QStringLiteral(", ")), title, UserFacingError::words(error));
            // Leaves the loop without throwing, so the ids gathered so far still go into the Edit.
            // With no id gathered, the exception has already gone on to the caller.
            break;
        }
    }
    const QStringList ids = edit.ids;
    edit.answer = [this, ids](const MCPAnswers& answers) {
        std::vector<TaskRecord> added;
        for (const QString& id : ids) {
            // A to-do that is gone by the time of the answer is left out, so the array can be
            // shorter than the list of ids.
            if (const std::optional<TaskRecord> task = store_.fetch<TaskRecord>(id))
                added.push_back(*task);
        }
        return JSONValue::object({{QStringLiteral("added"), JSONValue(answers.tasks(added))}});
    };
    return edit;
}

// Starts with the agents in the copy and adds those only the server names. The copy's record wins
// where both have one, as the ids are compared before adding.
QCoro::Task<std::vector<UserRecord>> McpWrites::ownAgents()
{
    std::vector<UserRecord> out;
    // Kept as a string of its own, since me() returns a reference and the scope it comes from is
    // not kept.
    const QString me = scope().me();
    for (const UserRecord& user : store_.fetchAll<UserRecord>()) {
        if (user.ownerID == me)
            out.push_back(user);
    }
    // An agent on none of the person's lists is in no walk: the server
    // names them all. Out of reach, the copy's must do.
    if (isAgent_)
        co_return out;
    try {
        const std::vector<Agent> listed = co_await agents::agents(engine_);
        for (const Agent& agent : listed) {
            if (std::none_of(out.begin(), out.end(), [&](const UserRecord& u) { return u.id == agent.user.id; }))
                out.push_back(agent.user);
        }
    } catch (const std::exception& error) {
        // Logged and not thrown: assigning to a person, or to an agent in the copy, needs no
        // answer from the server.
        engine_.log([&] { return QStringLiteral("tf: the agents could not be listed: ") + UserFacingError::words(error); });
    }
    co_return out;
}

// Works in two halves: first all arguments are read and checked against each other, then the
// changes are written in a fixed order. The arguments come by value because the coroutine may be
// suspended while it waits for the agents.
QCoro::Task<McpWrites::Edit> McpWrites::updateTask(JSONValue::Object arguments)
{
    const std::optional<QString> assigneeText = optionalText(arguments, "assignee");
    std::vector<UserRecord> agents;
    // Asked for only when the assignee has to be looked up, so other changes don't wait for the
    // server.
    if (assigneeText && *assigneeText != none)
        agents = co_await ownAgents();

    // Built after the only co_await, so the to-do and the rights are read afterwards and nothing
    // is awaited between these checks and the writes.
    const Scope s = scope();
    const TaskRecord task = s.writableTask(arguments, QStringLiteral("change its to-dos"));

    // Every argument is read before the first change.
    const std::optional<QString> title = optionalText(arguments, "title");
    if (title && title->trimmed().isEmpty())
        throw MCPError(QStringLiteral("title is empty"));
    const std::optional<QString> dueText = optionalText(arguments, "due_date");
    const std::optional<std::optional<QString>> due = dueText ? std::optional(dueDateOf(*dueText)) : std::nullopt;
    // An empty optional means the argument was left out, so an explicit false counts as a change.
    // The tests below look at presence, not at the value.
    const std::optional<bool> starred = givenBool(arguments, "starred");
    const std::optional<bool> completed = givenBool(arguments, "completed");
    const std::optional<QString> repeatText = optionalText(arguments, "repeat");
    const std::optional<Repeat> repeat = repeatText ? std::optional(repeatOf(*repeatText)) : std::nullopt;
    std::optional<ListRecord> destination;
    if (const std::optional<QString> listText = optionalText(arguments, "list")) {
        destination = writableList(s, *listText, "list", QStringLiteral("move to-dos into it"));
        // Naming the list the to-do is already in is no move.
        if (destination->id == task.listID)
            destination.reset();
    }
    const std::optional<QString> reminderText = optionalText(arguments, "reminder");
    const std::optional<std::optional<QString>> reminder = reminderText ? std::optional(reminderOf(*reminderText)) : std::nullopt;
    const std::optional<QString> beforeText = optionalText(arguments, "before");
    const std::optional<QString> afterText = optionalText(arguments, "after");
    if (beforeText && afterText)
        throw MCPError(QStringLiteral("Give before or after, not both"));
    // The list the to-do will be in after this call; neighbour and assignee are checked against
    // it. When moving from A to B, "before" must name a to-do in B, and one in A is refused.
    const QString listAfter = destination ? destination->id : task.listID;
    std::optional<Placement> placement;
    if (beforeText || afterText) {
        const char* key = beforeText ? "before" : "after";
        const TaskRecord other = named(key, [&] { return s.resolver.task(beforeText ? *beforeText : *afterText); });
        if (other.id == task.id)
            throw MCPError(QStringLiteral("%1 names the to-do itself").arg(QLatin1String(key)));
        if (other.listID != listAfter)
            throw MCPError(QStringLiteral("%1 names a to-do in another list").arg(QLatin1String(key)));
        placement = beforeText ? Placement::before(other.id) : Placement::after(other.id);
    }
    const std::optional<std::optional<QString>> assignee =
        assigneeText ? std::optional(assigneeOf(s, *assigneeText, listAfter, agents)) : std::nullopt;

    // The move comes first, because the place and the assignee were checked for the destination.
    if (destination)
        engine_.tasks().moveTask(task.id, destination->id);
    if (title || due || starred || repeat || assignee) {
        engine_.tasks().updateTask(task.id, [&](TaskRecord& t) {
            if (title)
                t.title = *title;
            if (due)
                t.dueDate = *due;
            if (starred)
                t.starred = *starred;
            // For "none" both fields are empty, so type and interval are cleared together.
            if (repeat) {
                t.recurrenceType = repeat->type;
                t.recurrenceInterval = repeat->interval;
            }
            if (assignee)
                t.assigneeID = *assignee;
        });
    }
    // Also called for an explicit false, which is passed on as the new state.
    if (completed)
        engine_.tasks().completeTask(task.id, *completed);
    if (reminder) {
        if (*reminder)
            engine_.reminders().setReminder(task.id, **reminder, zone_.id());
        else
            engine_.reminders().clearReminder(task.id);
    }
    // Comes after the move, since the neighbour lies in the destination list.
    if (placement)
        engine_.order().reorderTask(task.id, *placement);

    Edit edit;
    edit.ids << task.id;
    edit.answer = [this, id = task.id](const MCPAnswers& answers) {
        // Read again for the answer, so it shows the to-do after all the steps above; a null value
        // stands for one that is gone.
        const std::optional<TaskRecord> now = store_.fetch<TaskRecord>(id);
        return JSONValue::object({{QStringLiteral("updated"), now ? answers.task(*now) : JSONValue()}});
    };
    co_return edit;
}

McpWrites::Edit McpWrites::deleteTask(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const TaskRecord task = s.writableTask(arguments, QStringLiteral("delete its to-dos"));
    engine_.tasks().deleteTask(task.id);
    Edit edit;
    edit.ids << task.id;
    // Only the id goes into the answer, as there is no record left to fetch.
    edit.answer = [id = task.id](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("deleted"), id}}); };
    return edit;
}

// Checks which arguments go with the kind before anything is created: a page takes text and no
// url, a link needs a url and takes no text. The item is then added as a typed line and brought to
// the kind and title asked for.
McpWrites::Edit McpWrites::addItem(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const ListRecord list = writableList(s, requiredText(arguments, "list"), "list", QStringLiteral("add items to it"));
    const QString kind = requiredText(arguments, "kind");
    const QString title = requiredText(arguments, "title");
    const std::optional<QString> text = optionalText(arguments, "text");
    const std::optional<QString> url = optionalText(arguments, "url");
    if (kind == QLatin1String("page")) {
        if (url)
            throw MCPError(QStringLiteral("url goes with a link, not a page"));
    } else if (kind == QLatin1String("link")) {
        if (!url || url->trimmed().isEmpty())
            throw MCPError(QStringLiteral("url is required for a link"));
        if (text)
            throw MCPError(QStringLiteral("text goes with a page, not a link"));
    } else {
        throw MCPError(QStringLiteral("kind is page or link, not \"%1\"").arg(kind));
    }

    // The typed line of the add field: a link's address makes it a link
    // item, titled as asked.
    const QString line = kind == QLatin1String("link") ? url->trimmed() : title;
    const TaskRecord item = engine_.items().addItem(line, list.id, now(), QuickAdd::Dates::tapped(), false, std::nullopt);
    Edit edit;
    edit.ids << item.id;
    if (kind == QLatin1String("page")) {
        // Set again from the argument, so the title has the words given, whatever addItem made of
        // the line.
        engine_.tasks().updateTask(item.id, [&](TaskRecord& t) { t.title = title; });
        engine_.items().setKind(item.id, TaskRecord::Kind::page);
        // Blank text writes nothing and leaves the page empty; other text is written as given,
        // untrimmed.
        if (text && !text->trimmed().isEmpty())
            engine_.pages().writeAtEndOfPage(item.id, *text);
    } else {
        // The typed line was the address, so the title asked for is put in afterwards.
        engine_.tasks().updateTask(item.id, [&](TaskRecord& t) { t.title = title; });
        // `item` is the record as addItem returned it, so this tells what the add field made of
        // the address. If it isn't a link, the kind and the url are set by hand, and the call ends
        // with a link either way.
        if (item.kind() != TaskRecord::Kind::link) {
            engine_.items().setKind(item.id, TaskRecord::Kind::link);
            engine_.tasks().updateTask(item.id, [&](TaskRecord& t) { t.url = url->trimmed(); });
        }
    }
    edit.answer = [this, id = item.id](const MCPAnswers& answers) {
        const std::optional<TaskRecord> now = store_.fetch<TaskRecord>(id);
        return JSONValue::object({{QStringLiteral("added"), now ? answers.task(*now) : JSONValue()}});
    };
    return edit;
}

} // namespace tf::cli
