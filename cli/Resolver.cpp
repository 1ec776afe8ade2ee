/*
 * Turns the text a caller gives into one record, or throws an MCPError whose sentence says why
 * not. The constructor copies the store's lists once and derives the set of visible ids from them;
 * the list lookups and canSee work on that copy, while to-dos are read from the store at each
 * call. A list added to the store later is therefore unknown to an existing Resolver.
 */
#include "cli/Resolver.h"

#include "core/agents/MCPError.h"
#include "core/present/TaskLink.h"

namespace tf::cli {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

Resolver::Resolver(const Store& store, QString me, std::optional<QString> ownerID)
    : store_(store), me_(std::move(me)), ownerID_(std::move(ownerID)), lists_(store.lists())
{
    for (const ListRecord& list : lists_)
        visible_.insert(list.id);
}

QString Resolver::listName(const QString& listID) const
{
    for (const ListRecord& list : lists_) {
        if (list.id == listID)
            return list.displayName();
    }
    return QStringLiteral("an unknown list");
}

TaskRecord Resolver::task(const QString& text) const
{
    // An id that is unknown, or whose list the user can't see, is not refused here: the text goes
    // on to the title search, so both cases end in the same "No to-do" sentence.
    if (const std::optional<QString> id = TaskLink::id(text)) {
        if (std::optional<TaskRecord> found = store_.fetch<TaskRecord>(*id); found && canSee(*found))
            return *found;
    }
    std::vector<TaskRecord> titled;
    for (TaskRecord& t : store_.fetchAll<TaskRecord>()) {
        if (t.title == text && canSee(t))
            titled.push_back(std::move(t));
    }
    if (titled.size() == 1)
        return titled.front();
    if (titled.empty())
        throw MCPError(QStringLiteral("No to-do has the id or title %1").arg(quoted(text)));
    // Sorted by id so that the sentence is the same whatever order the store returns.
    std::sort(titled.begin(), titled.end(), [](const TaskRecord& a, const TaskRecord& b) { return a.id < b.id; });
    QStringList each;
    for (const TaskRecord& t : titled)
        each << QStringLiteral("%1 in %2").arg(t.id, quoted(listName(t.listID)));
    throw MCPError(QStringLiteral("Several to-dos are titled %1: %2. Give the id of the one you mean.")
                       .arg(quoted(text), each.join(QStringLiteral(", "))));
}

std::optional<ListRecord> Resolver::inbox() const
{
    const QString owner = ownerID_.value_or(me_);
    std::optional<ListRecord> any;
    for (const ListRecord& list : lists_) {
        if (!list.isInbox)
            continue;
        if (list.createdByID == owner)
            return list;
        // Only a person falls back to the first inbox in list order when none was created by them;
        // for an agent, an inbox that isn't its owner's is no answer.
        if (!ownerID_ && !any)
            any = list;
    }
    return any;
}

std::optional<ListRecord> Resolver::findList(const QString& text) const
{
    for (const ListRecord& list : lists_) {
        if (list.id == text)
            return list;
    }
    std::vector<ListRecord> titled;
    for (const ListRecord& list : lists_) {
        // Inboxes are left out of the title match, so an ordinary list titled "Inbox" wins for
        // that exact text, while "inbox", if it fits no title, still finds the real inbox.
        if (!list.isInbox && list.title == text)
            titled.push_back(list);
    }
    if (titled.empty() && text.compare(QLatin1String("Inbox"), Qt::CaseInsensitive) == 0)
        return inbox();
    if (titled.size() <= 1)
        return titled.empty() ? std::nullopt : std::optional<ListRecord>(titled.front());
    QStringList ids;
    for (const ListRecord& list : titled)
        ids << list.id;
    throw MCPError(QStringLiteral("Several lists are titled %1: %2. Give the id of the one you mean.")
                       .arg(quoted(text), ids.join(QStringLiteral(", "))));
}

ListRecord Resolver::list(const QString& text) const
{
    if (std::optional<ListRecord> found = findList(text))
        return *found;
    throw MCPError(QStringLiteral("No list has the id or title %1").arg(quoted(text)));
}

} // namespace tf::cli
