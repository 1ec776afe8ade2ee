/*
 * Creates, changes and deletes lists, and creates folders. Edits through engine_.tasks() and
 * engine_.memberships() are left for the push round, while an agent's new list and moves into or
 * out of a shared folder are awaited on the spot and followed by a walk. The answers for created
 * and updated lists read the store again after the round; those for a deleted list and a new
 * folder use values kept beforehand.
 */
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/McpWritesScope.h"
#include "core/agents/AgentWorkQueue.h"
#include "core/agents/MCPError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf::cli {

using namespace McpArguments;

namespace {

// The person a list is for: a user id, or a name as the task tool shows
// it, among the people the agent knows; none gives the agent's owner.
QString personFor(const McpWrites::Scope& scope, const std::optional<QString>& text)
{
    if (!text) {
        // The owner is empty when the agent's record is not in the copy or names none; the caller
        // must then say whom the list is for.
        if (!scope.owner)
            throw MCPError(QStringLiteral("for: this agent belongs to no one tf knows of: give for"));
        return *scope.owner;
    }
    QStringList found;
    for (const UserRecord& user : scope.store.fetchAll<UserRecord>()) {
        // A user with an owner is an agent. Leaving agents out means that a list can't be made for
        // one, and that an agent's name never makes a person's name ambiguous.
        if (user.id == scope.me() || user.ownerID)
            continue;
        if (user.id == *text || user.name.compare(*text, Qt::CaseInsensitive) == 0)
            found << user.id;
    }
    if (found.isEmpty())
        throw MCPError(QStringLiteral("for: no one you work with is called \"%1\"").arg(*text));
    // Names match in any letter case, so "sam" finds both Sam and SAM. The error lists their ids,
    // and the next call can pass one of them, which must match exactly.
    if (found.size() > 1)
        throw MCPError(QStringLiteral("for: several people are called \"%1\": give the user id (%2)").arg(*text, found.join(QStringLiteral(", "))));
    return found.front();
}

std::function<JSONValue(const MCPAnswers&)> listAnswer(const Store& store, const char* key, const QString& listID)
{
    // key is kept as a bare pointer and read after the caller has returned, so it must be a string
    // literal or live as long.
    return [&store, key, listID](const MCPAnswers& answers) {
        const std::optional<ListRecord> list = store.fetch<ListRecord>(listID);
        return JSONValue::object({{QString::fromLatin1(key), list ? answers.list(*list) : JSONValue()}});
    };
}

} // namespace

QCoro::Task<McpWrites::Edit> McpWrites::createList(JSONValue::Object arguments)
{
    const Scope s = scope();
    const QString title = nonBlank(arguments, "title");
    const std::optional<QString> forText = optionalText(arguments, "for");
    Edit edit;
    // A person's list is a local edit whose id goes into the Edit, so a server refusal becomes
    // this call's error. The agent's path sets no ids, because there the server makes the list
    // itself.
    if (!isAgent_) {
        if (forText)
            throw MCPError(QStringLiteral("for is for agents: your list is your own"));
        const ListRecord list = engine_.tasks().createList(title);
        edit.ids << list.id;
        edit.answer = listAnswer(store_, "created", list.id);
        co_return edit;
    }
    // The server makes an agent's list, owned by the person; it reaches
    // the copy with a walk.
    const QString person = personFor(s, forText);
    const ListForPerson made = co_await agents::makeListFor(engine_, person, title);
    co_await engine_.walk();
    // Without this check, a list missing from the copy would be answered as a null "created". The
    // list exists by then, so the message points to lists.
    if (made.listID.isEmpty() || !store_.fetch<ListRecord>(made.listID))
        throw MCPError(QStringLiteral("The server made the list but didn't say which it is: see lists"));
    edit.answer = listAnswer(store_, "created", made.listID);
    co_return edit;
}

QCoro::Task<McpWrites::Edit> McpWrites::updateList(JSONValue::Object arguments)
{
    const Scope s = scope();
    const ListRecord list = s.resolver.list(requiredText(arguments, "list"));
    const std::optional<QString> title = optionalText(arguments, "title");
    const std::optional<QString> folder = optionalText(arguments, "folder");
    if (!title && !folder)
        throw MCPError(QStringLiteral("Give title, folder or both"));
    if (title && title->trimmed().isEmpty())
        throw MCPError(QStringLiteral("title is empty"));
    if (list.isInbox)
        throw MCPError(QStringLiteral("The Inbox is neither renamed nor moved"));
    if (title)
        s.rights.need(list, "rename", QStringLiteral("rename it"));

    // Where it goes: a shared folder changes who sees it, a private one
    // only where it sits in one's own sidebar.
    std::optional<SharedFolderRecord> shared;
    std::optional<PrivateFolderRecord> own;
    bool out = false;
    if (folder) {
        // The word none is tested before any lookup. An id is then tried as a shared folder, and
        // as a private one only when no shared folder has it; another user's private folder gets
        // the same error as an unknown id.
        if (*folder == QLatin1String("none")) {
            out = true;
        } else if ((shared = s.store.fetch<SharedFolderRecord>(*folder))) {
            if (!s.rights.onFolder(shared->id))
                throw MCPError(QStringLiteral("folder: you're not a member of the shared folder \u201C%1\u201D").arg(shared->title));
        } else if ((own = s.store.fetch<PrivateFolderRecord>(*folder)); !own || own->userID != s.me()) {
            throw MCPError(QStringLiteral("folder: no folder of yours has the id \"%1\"").arg(*folder));
        }
        if (shared || (out && list.sharedFolderID))
            s.rights.need(list, "delete", QStringLiteral("move it into or out of a shared folder"));
    }

    Edit edit;
    edit.ids << list.id;
    if (title)
        engine_.tasks().renameList(list.id, *title);
    if (shared) {
        co_await engine_.moveList(list.id, shared->id);
    } else if (out && list.sharedFolderID) {
        co_await engine_.moveList(list.id, std::nullopt);
    } else if (own || out) {
        // A list in a shared folder gets here only when a private folder was named, since the
        // branch above took none. It leaves the shared folder first and is then placed.
        if (list.sharedFolderID)
            co_await engine_.moveList(list.id, std::nullopt);
        engine_.memberships().placeList(list.id, own ? std::optional(own->id) : std::nullopt);
    }
    // list was fetched before the move, so its sharedFolderID tells where the list was: one
    // leaving a shared folder is followed by a walk just like one entering. A move between private
    // folders needs none.
    if (shared || list.sharedFolderID)
        co_await engine_.walk();
    edit.answer = listAnswer(store_, "updated", list.id);
    co_return edit;
}

McpWrites::Edit McpWrites::deleteList(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const ListRecord list = s.resolver.list(requiredText(arguments, "list"));
    // Checked before rights, so the Inbox stays even for someone who holds the delete right on it.
    if (list.isInbox)
        throw MCPError(QStringLiteral("The Inbox can't be deleted"));
    s.rights.need(list, "delete", QStringLiteral("delete it"));
    engine_.tasks().deleteList(list.id);
    Edit edit;
    edit.ids << list.id;
    edit.answer = [id = list.id](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("deleted"), id}}); };
    return edit;
}

McpWrites::Edit McpWrites::createFolder(const JSONValue::Object& arguments)
{
    const QString title = nonBlank(arguments, "title");
    const bool shared = optionalBool(arguments, "shared");
    const QString id = shared ? engine_.memberships().createSharedFolder(title).id : engine_.memberships().createPrivateFolder(title).id;
    Edit edit;
    edit.ids << id;
    // Shared and private folders are separate record types, so the answer is built from the id and
    // arguments, which gives both the same shape without a lookup.
    edit.answer = [id, title, shared](const MCPAnswers&) {
        return JSONValue::object({{QStringLiteral("created"),
            JSONValue::object({{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("shared"), shared}})}});
    };
    return edit;
}

} // namespace tf::cli
