/*
 * Builds the list of tools offered to agents: for each one a name, a description, a schema for
 * every parameter, the names of the required parameters and whether it only reads. standard()
 * calls written() with default Numbers, and written() puts those numbers into the texts and
 * returns the entries in a fixed order. The helpers above it make the shapes that recur. No tool
 * is run here and no limit is enforced; the entries only tell an agent how to call. The
 * descriptions refer to other tools by name, so renaming a tool or a field means searching the
 * other texts for it.
 */
#include "core/agents/MCPCatalogue.h"

#include <utility>

namespace tf::MCPTools {
namespace {

using Parameters = std::initializer_list<std::pair<const QString, JSONValue>>;

// The closing sentence of every description of an answer that holds times.
QString timesNote()
{
    // The text starts with a space because it is joined straight onto the end of a finished
    // sentence.
    return QStringLiteral(" Times are ISO 8601 in UTC (like 2026-12-05T09:30:00.000Z); null means not set or not known.");
}

// The read-only flag stands second here, next to the name, though Tool holds it last. Every name
// in required must also be a key of parameters; the two are tied by spelling alone, and nothing
// here compares them.
Tool tool(const QString& name, bool readOnly, const QString& description, Parameters parameters,
    QStringList required)
{
    // An initializer_list only refers to its elements, which end with the caller's statement.
    // Building the Object copies them, so the Tool can outlive the call.
    return Tool{name, description, JSONValue::Object(parameters), std::move(required), readOnly};
}

// The allowed values become the schema's enum and have to be sent exactly as spelled. The enum
// says nothing about what they mean, so the description has to.
JSONValue choice(const QString& description, std::initializer_list<JSONValue> allowed)
{
    return JSONValue::Object{{QStringLiteral("type"), QStringLiteral("string")},
        {QStringLiteral("enum"), JSONValue::Array(allowed)}, {QStringLiteral("description"), description}};
}

// The schema needs items to say what the array holds, and a type name alone, as property() is
// given in the calls below, has no room for that.
JSONValue texts(const QString& description)
{
    return JSONValue::Object{{QStringLiteral("type"), QStringLiteral("array")},
        {QStringLiteral("items"), JSONValue::Object{{QStringLiteral("type"), QStringLiteral("string")}}},
        {QStringLiteral("description"), description}};
}

} // namespace
} // namespace tf::MCPTools

namespace tf {

std::vector<MCPTools::Tool> MCPCatalogue::standard()
{
    // Numbers{} carries the defaults from its declaration. Other numbers would change only the
    // wording of the entries, not their count, order or parameters.
    return written(Numbers{});
}

// Tool by tool in catalogue order; descriptions are sent exactly as written.
std::vector<MCPTools::Tool> MCPCatalogue::written(const Numbers& n)
{
    using namespace MCPTools;
    std::vector<Tool> out;
    // One place for each of the 36 tools below. This is a reservation and not a limit: with a tool
    // more the vector still grows by itself.
    out.reserve(36);
    // The two empty pairs of braces are the parameters and the required names, in that order. The
    // fields of a list are explained here, and list and create_list refer back to this text, so a
    // new field needs describing only once.
    out.push_back(tool(QStringLiteral("lists"), true,
        QStringLiteral("Every list (the Inbox first, then by title), the smart lists with their counts, and how many invitations are waiting (see invitations). Each list: id, title, inbox, shared, member_count, owner (id, name), my_role (owner, editor, commenter or viewer), folder (id, title, shared), open and completed to-do counts, created_by/created_by_id, created_at, and updated_at (the last change to the list or anything in it).") + timesNote(),
        {},
        {}));
    // Adds just the members to what lists explains. via matters to a caller because someone who is
    // in the list through its folder isn't a member of the list itself.
    out.push_back(tool(QStringLiteral("list"), true,
        QStringLiteral("One list in full: what lists shows for it, plus its members (id, name, kind person or agent, role, and via: list, or folder when they're in it through its shared folder).") + timesNote(),
        {{QStringLiteral("list"), listParameter()}},
        {QStringLiteral("list")}));
    // The fields of a to-do are explained here, and task, search, add_task, update_task and
    // add_item point back to this text. In limit, the first arg() fills %1 and the second %2, so
    // the default must come before the maximum. limit and offset work together: with a limit of
    // 20, the offsets 0, 20 and 40 give the first three pages, and a page shorter than its limit
    // is the last.
    out.push_back(tool(QStringLiteral("tasks"), true,
        QStringLiteral("The to-dos in a list (in its order) or a smart list. Each to-do: id, title, kind (todo, page, link or file; a link has its url), list and list_id, position (its order in the list), completed, completed_at and completed_by/completed_by_id, starred, due_date (YYYY-MM-DD, a calendar day), due_today and overdue (true only for an open to-do due today, or before today, in time_zone; a completed one is neither), time_zone (the IANA zone today is reckoned in, like America/New_York), repeats, reminder (yours), assigned_to/assignee_id, assigned_by/assigned_by_id and assigned_at, created_by/created_by_id, created_at, updated_at (the to-do's own fields; a new comment doesn't change it), and counts (subtasks, subtasks_done, comments, links, files).") + timesNote(),
        {{QStringLiteral("list"), property(QStringLiteral("A list (id or title) or a smart list: today, tomorrow, starred, assigned, agents (to-dos assigned to your agents), all, completed."), QStringLiteral("string"))},
            {QStringLiteral("include_completed"), property(QStringLiteral("Include completed to-dos."), QStringLiteral("boolean"))},
            {QStringLiteral("limit"), property(QStringLiteral("At most this many (default %1, at most %2).").arg(n.page).arg(n.maxPage), QStringLiteral("integer"))},
            {QStringLiteral("offset"), property(QStringLiteral("Skip this many first (the next page, when you got limit of them)."), QStringLiteral("integer"))}},
        {QStringLiteral("list")}));
    // arg() binds tighter than +, so it fills the number into this text before the note on times
    // is added. The number is how many comments are shown at most, and comments_truncated tells
    // the agent that older ones were left out.
    out.push_back(tool(QStringLiteral("task"), true,
        QStringLiteral("One to-do in full: everything tasks shows, plus its page (the to-do's own writing), subtasks (completed, position, created_by, times), comments (the latest %1, oldest first: author/author_id, text, created_at, edited_at; comments_truncated when there are more), files (name, bytes, type, state, uploaded_by, created_at), links (url, title, description, site_name, created_by, created_at), related items, and agent_status.").arg(n.comments) + timesNote(),
        {{QStringLiteral("task"), taskParameter()}},
        {QStringLiteral("task")}));
    // The number is the size up to which a file travels inside the answer; above it the agent gets
    // an address and has to fetch the bytes itself. The fields named here hold no times, so the
    // note on times is left off.
    out.push_back(tool(QStringLiteral("file"), true,
        QStringLiteral("A file's contents (ids come from task's files): a picture as an image, text as text, any other file up to %1 MB embedded. A bigger one answers with download_url, an address to fetch it from that works for an hour. Answers first with the file (id, name, bytes, type, task_id, list_id).").arg(n.embedMegabytes),
        {{QStringLiteral("file"), property(QStringLiteral("The file's id."), QStringLiteral("string"))}},
        {QStringLiteral("file")}));
    // Nothing is marked as required, because words alone or one filter alone will do, and a plain
    // list of required names can't say "at least one of these"; the description does. Here the
    // list goes under list_id, not list as in the other tools, though it takes a title as well.
    // Both due filters include the day they name, so giving 2026-12-05 to each finds what is due
    // on just that day.
    out.push_back(tool(QStringLiteral("search"), true,
        QStringLiteral("Find to-dos across your lists: by words in their titles, pages and comments (query), by filters (a #hashtag is tag), or both. Give query or at least one filter. Open to-dos only unless status says otherwise. At most %1 results, with the same fields as tasks.").arg(n.searchLimit) + timesNote(),
        {{QStringLiteral("query"), property(QStringLiteral("Words to find."), QStringLiteral("string"))},
            {QStringLiteral("list_id"), property(QStringLiteral("Only this list (its id, or its exact title)."), QStringLiteral("string"))},
            {QStringLiteral("status"), choice(QStringLiteral("open (the default), completed or all."), {QStringLiteral("open"), QStringLiteral("completed"), QStringLiteral("all")})},
            {QStringLiteral("starred"), property(QStringLiteral("Only starred (true) or unstarred (false) to-dos."), QStringLiteral("boolean"))},
            {QStringLiteral("assigned_to"), property(QStringLiteral("Only to-dos assigned to this person: a user id, or \"me\"."), QStringLiteral("string"))},
            {QStringLiteral("due_before"), property(QStringLiteral("Only to-dos due on or before this day (YYYY-MM-DD)."), QStringLiteral("string"))},
            {QStringLiteral("due_after"), property(QStringLiteral("Only to-dos due on or after this day (YYYY-MM-DD)."), QStringLiteral("string"))},
            {QStringLiteral("kind"), choice(QStringLiteral("Only this kind of item."), {QStringLiteral("todo"), QStringLiteral("page"), QStringLiteral("link"), QStringLiteral("file")})},
            {QStringLiteral("tag"), property(QStringLiteral("Only to-dos with this hashtag in their title, page or comments: #groceries or groceries (see tags)."), QStringLiteral("string"))}},
        {}));
    // The answer is words without times, so the note on times is left off. A tag from here can go
    // to search as it is, since that tool takes it with or without the "#".
    out.push_back(tool(QStringLiteral("tags"), true,
        QStringLiteral("Every #hashtag in use across your lists (in titles, pages and comments), lowercase and in alphabetical order. Find what has one with search and tag."),
        {},
        {}));
    // task and list are both optional in the schema because either will do, and the description
    // asks for one of them. The numbers belong to the text of limit, the default first and the
    // maximum second.
    out.push_back(tool(QStringLiteral("activity"), true,
        QStringLiteral("What happened, newest first, to a to-do (and its notes, comments, files, subtasks, links and page) or to a list (and everything in it). Give task or list. Each entry: at, actor/actor_id, action (created, updated, deleted or restored), entity (task, list, note, comment, file, subtask, link or page), entity_id, task_id, changes (field, from, to; long text cut short) and text (a sentence).") + timesNote(),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("list"), listParameter()},
            {QStringLiteral("limit"), property(QStringLiteral("At most this many entries (default %1, at most %2).").arg(n.activity).arg(n.maxActivity), QStringLiteral("integer"))}},
        {}));
    // The id in this answer is what accept_invitation and decline_invitation take; list_id and
    // folder_id name what one is invited to, and which of them applies follows from kind.
    out.push_back(tool(QStringLiteral("invitations"), true,
        QStringLiteral("Invitations waiting for you: lists and shared folders someone invited you to, oldest first. Each invitation: id (for accept_invitation or decline_invitation), kind (list or folder), title, list_id (a list's) or folder_id (a folder's), role (what you'd be: owner, editor, commenter or viewer), invited_by/invited_by_id, and invited_at.") + timesNote(),
        {},
        {}));
    // title and titles stand in for each other, so neither can be required and only list is.
    // Without literal a title is read for dates, repeats and stars; with it, "call mom tomorrow at
    // 5pm" stays the title word for word.
    out.push_back(tool(QStringLiteral("add_task"), false,
        QStringLiteral("Add a to-do, or several at once (titles). A title is read like Vellumtask's quick add (\"call mom tomorrow at 5pm\", \"every 2 weeks\", \"*\" stars). Set literal to keep it as is. Answers with the new to-dos (added), with the same fields as tasks."),
        {{QStringLiteral("list"), listParameter()},
            {QStringLiteral("title"), property(QStringLiteral("The to-do."), QStringLiteral("string"))},
            {QStringLiteral("titles"), texts(QStringLiteral("Several to-dos, in order (instead of title)."))},
            {QStringLiteral("literal"), property(QStringLiteral("Don't read dates or repeats from the titles."), QStringLiteral("boolean"))}},
        {QStringLiteral("list")}));
    // Only task is required, since a field left out means no change. Leaving a field out therefore
    // can't clear it, which is why due_date, repeat, reminder and assignee take the word "none".
    out.push_back(tool(QStringLiteral("update_task"), false,
        QStringLiteral("Change a to-do. Only the fields given change. Answers with the to-do (updated), with the same fields as tasks."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("title"), property(QStringLiteral("New title."), QStringLiteral("string"))},
            {QStringLiteral("due_date"), property(QStringLiteral("YYYY-MM-DD, or \"none\"."), QStringLiteral("string"))},
            {QStringLiteral("starred"), property(QStringLiteral("Star or unstar."), QStringLiteral("boolean"))},
            {QStringLiteral("completed"), property(QStringLiteral("Complete or reopen."), QStringLiteral("boolean"))},
            {QStringLiteral("repeat"), property(QStringLiteral("day, week, month or year, optionally :N (week:2), or \"none\"."), QStringLiteral("string"))},
            {QStringLiteral("list"), property(QStringLiteral("Move it to this list."), QStringLiteral("string"))},
            {QStringLiteral("reminder"), property(QStringLiteral("ISO 8601 timestamp with zone or none."), QStringLiteral("string"))},
            {QStringLiteral("before"), property(QStringLiteral("Place before this to-do id."), QStringLiteral("string"))},
            {QStringLiteral("after"), property(QStringLiteral("Place after this to-do id."), QStringLiteral("string"))},
            {QStringLiteral("assignee"), property(QStringLiteral("Assign it to a member of its list (a name, \"me\" for yourself, or \"none\"). An agent hands work back by assigning the person who assigned it."), QStringLiteral("string"))}},
        {QStringLiteral("task")}));
    // Marked as read-only because looking at the queue takes nothing from it; claim does that.
    // Each item's trigger has to be handed on to claim, so it must stay among the fields named
    // here.
    out.push_back(tool(QStringLiteral("work_queue"), true,
        QStringLiteral("Your work queue as an agent (not anyone's Inbox list; for that, use tasks with list Inbox): to-dos assigned to you, and comments asking you something, that you haven't answered yet. Each item: task_id, title, list/list_id, due_date, task_created_at, trigger, reason, at (when it was assigned, or the comment was written), comment (id, author/author_id, text, created_at) and session_url. Claim each one before you start on it.") + timesNote(),
        {},
        {}));
    // trigger is required beside task because the queue holds assignments as well as comments, and
    // the to-do alone wouldn't say which item is meant. session_url is optional, as an agent may
    // not know its own address.
    out.push_back(tool(QStringLiteral("claim"), false,
        QStringLiteral("Start on an item from your work queue, so no one else starts it too. Fails if someone already has."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("trigger"), property(QStringLiteral("The item's trigger, from the work queue."), QStringLiteral("string"))},
            {QStringLiteral("session_url"), property(QStringLiteral("Where you're working on it (your chat session link), if you know."), QStringLiteral("string"))}},
        {QStringLiteral("task"), QStringLiteral("trigger")}));
    // Only the address is needed beside the to-do. The id comes back as added_link, which is what
    // delete_link takes.
    out.push_back(tool(QStringLiteral("add_link"), false,
        QStringLiteral("Add a link to a to-do (a web page, a pull request, your chat session). Answers with its id (added_link) and the link."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("url"), property(QStringLiteral("The address."), QStringLiteral("string"))},
            {QStringLiteral("title"), property(QStringLiteral("What it is."), QStringLiteral("string"))}},
        {QStringLiteral("task"), QStringLiteral("url")}));
    out.push_back(tool(QStringLiteral("delete_task"), false,
        QStringLiteral("Delete a to-do."),
        {{QStringLiteral("task"), taskParameter()}},
        {QStringLiteral("task")}));
    // Leaving out "for" has a meaning of its own: an agent's list then goes to the person the
    // agent belongs to. For that reason it isn't required, and its description tells the agent
    // when to omit it.
    out.push_back(tool(QStringLiteral("create_list"), false,
        QStringLiteral("Create a list. Lists hold to-dos, and pages and links as items beside them. An agent making a list for someone (a packing list, groceries, steps to follow) gives for: it becomes theirs, and the agent can fill it in (in your own person's sidebar at once; anyone else is invited to it and accepts). Without for, an agent's list is for the person the agent belongs to. Answers with the list (created), with the same fields as lists."),
        {{QStringLiteral("title"), property(QStringLiteral("The list's name."), QStringLiteral("string"))},
            {QStringLiteral("for"), property(QStringLiteral("Agents: who it's for (the person who asked: a name, as the task tool shows it). Leave it out for the person you belong to."), QStringLiteral("string"))}},
        {QStringLiteral("title")}));
    out.push_back(tool(QStringLiteral("add_item"), false,
        QStringLiteral("Add a page or a link as an item of its own in a list. Use add_task for to-dos. Answers with the item (added), with the same fields as tasks."),
        {{QStringLiteral("list"), listParameter()},
            {QStringLiteral("kind"), choice(QStringLiteral("page (writing: its title and text) or link (a web page)."), {QStringLiteral("page"), QStringLiteral("link")})},
            {QStringLiteral("title"), property(QStringLiteral("The item's title (for a link, what it is)."), QStringLiteral("string"))},
            {QStringLiteral("text"), property(QStringLiteral("A page's text, in Markdown, as write_page takes it."), QStringLiteral("string"))},
            {QStringLiteral("url"), property(QStringLiteral("A link's address."), QStringLiteral("string"))}},
        {QStringLiteral("list"), QStringLiteral("kind"), QStringLiteral("title")}));
    // The id comes back as added_comment, and update_comment and delete_comment take it as
    // comment.
    out.push_back(tool(QStringLiteral("comment"), false,
        QStringLiteral("Comment on a to-do. Answers with its id (added_comment) and the comment (author, text, created_at)."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("text"), property(QStringLiteral("The comment."), QStringLiteral("string"))}},
        {QStringLiteral("task"), QStringLiteral("text")}));
    // The text is read line by line, so a backslash and an n sent in place of a newline would
    // leave everything on one line, as a single item. That is why the description spells out what
    // a line break is. The Markdown marks listed are the ones an agent is told about, so this list
    // has to follow what the page can read.
    out.push_back(tool(QStringLiteral("write_page"), false,
        QStringLiteral("Write on a to-do's page (its own writing), at the end: after its last words, or after everything when it ends with a subtask, file or link. Makes the page if it has none. The text is Markdown, one item per line, with real line breaks between lines (a newline character, not a backslash and an n): \"# \"/\"## \" headings, **bold**, *italic*, `code`, \"- \"/\"1. \" lists, \"> \" quotes, \"[ ] title\" (or \"[x] \") a subtask, an address alone on its line a link, \"---\" a divider, ``` fences kept as written. Merges with anyone typing in it. Answers with the page (id, text, created_by, created_at, updated_at), as task shows it."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("text"), property(QStringLiteral("What to write, in Markdown: one item per line."), QStringLiteral("string"))}},
        {QStringLiteral("task"), QStringLiteral("text")}));
    // All three are required, new included: an empty new is a valid value that deletes, so the
    // agent has to send it on purpose. If old is "tea" and the page says "tea" twice, nothing is
    // written and the error gives 2; a longer old that takes in the words around it makes the
    // match single.
    out.push_back(tool(QStringLiteral("replace_in_page"), false,
        QStringLiteral("Replace words on a to-do's page: old must be in its writing exactly once, inside one block (it may span lines); an empty new deletes them. Nothing is written when old matches 0 or several times (the error says how many). Merges with anyone typing in it. Answers with the page (id, text, created_by, created_at, updated_at), as task shows it."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("old"), property(QStringLiteral("The words to find, exactly as written."), QStringLiteral("string"))},
            {QStringLiteral("new"), property(QStringLiteral("What goes in their place (empty: delete them)."), QStringLiteral("string"))}},
        {QStringLiteral("task"), QStringLiteral("old"), QStringLiteral("new")}));
    // There is no parameter for the place or the ticked state: a subtask goes to the end of the
    // page, and update_subtask ticks it afterwards with the id from this answer.
    out.push_back(tool(QStringLiteral("add_subtask"), false,
        QStringLiteral("Add a subtask to a to-do (one level deep: a title and a checkbox), at the end of its page. Answers with the subtask (id, title, completed, position, created_by, created_at, updated_at)."),
        {{QStringLiteral("task"), taskParameter()},
            {QStringLiteral("title"), property(QStringLiteral("The subtask."), QStringLiteral("string"))}},
        {QStringLiteral("task"), QStringLiteral("title")}));
    // Only the id is required, so a new title can be sent without completed, and a tick without a
    // title. completed is a boolean so that one tool can both tick and untick.
    out.push_back(tool(QStringLiteral("update_subtask"), false,
        QStringLiteral("Rename, tick or untick a subtask (get ids from the task tool). Answers with the subtask."),
        {{QStringLiteral("subtask"), property(QStringLiteral("The subtask's id."), QStringLiteral("string"))},
            {QStringLiteral("title"), property(QStringLiteral("A new title."), QStringLiteral("string"))},
            {QStringLiteral("completed"), property(QStringLiteral("Ticked or not."), QStringLiteral("boolean"))}},
        {QStringLiteral("subtask")}));
    out.push_back(tool(QStringLiteral("delete_subtask"), false,
        QStringLiteral("Delete a subtask."),
        {{QStringLiteral("subtask"), property(QStringLiteral("The subtask's id."), QStringLiteral("string"))}},
        {QStringLiteral("subtask")}));
    // Takes the id of the invitation itself, not the list_id or folder_id that stands beside it in
    // the answer of invitations.
    out.push_back(tool(QStringLiteral("accept_invitation"), false,
        QStringLiteral("Accept an invitation (from invitations): the list or shared folder joins your lists. Answers with the invitation (accepted)."),
        {{QStringLiteral("invitation"), property(QStringLiteral("The invitation's id."), QStringLiteral("string"))}},
        {QStringLiteral("invitation")}));
    out.push_back(tool(QStringLiteral("decline_invitation"), false,
        QStringLiteral("Decline an invitation (from invitations). Answers with the invitation (declined)."),
        {{QStringLiteral("invitation"), property(QStringLiteral("The invitation's id."), QStringLiteral("string"))}},
        {QStringLiteral("invitation")}));
    // Leaving out folder and sending "none" differ: the first says nothing about the folder, the
    // second takes the list out of it. The warning about access is there because members of a
    // shared folder are in its lists too, as list shows with via.
    out.push_back(tool(QStringLiteral("update_list"), false,
        QStringLiteral("Rename a list or move it to a folder by id. Moving into or out of a shared folder changes access."),
        {{QStringLiteral("list"), property(QStringLiteral("List id or title."), QStringLiteral("string"))},
            {QStringLiteral("title"), property(QStringLiteral("New title."), QStringLiteral("string"))},
            {QStringLiteral("folder"), property(QStringLiteral("Destination folder id or none to leave the folder."), QStringLiteral("string"))}},
        {QStringLiteral("list")}));
    out.push_back(tool(QStringLiteral("delete_list"), false,
        QStringLiteral("Delete a list and its contents."),
        {{QStringLiteral("list"), property(QStringLiteral("List id or title."), QStringLiteral("string"))}},
        {QStringLiteral("list")}));
    // shared matters for what can follow: invite, remove_member and set_role ask for the id of a
    // shared folder, so a private one is no destination for them.
    out.push_back(tool(QStringLiteral("create_folder"), false,
        QStringLiteral("Create a private or shared folder."),
        {{QStringLiteral("title"), property(QStringLiteral("Folder name."), QStringLiteral("string"))},
            {QStringLiteral("shared"), property(QStringLiteral("Make a shared folder."), QStringLiteral("boolean"))}},
        {QStringLiteral("title")}));
    // Only email is required. Exactly one of list and folder is to be given, which the required
    // names can't express, so the description says it. role may be left out, and its text names
    // the default.
    out.push_back(tool(QStringLiteral("invite"), false,
        QStringLiteral("Invite someone by email to a list or shared folder. Give exactly one destination."),
        {{QStringLiteral("list"), property(QStringLiteral("List id or title."), QStringLiteral("string"))},
            {QStringLiteral("folder"), property(QStringLiteral("Shared folder id."), QStringLiteral("string"))},
            {QStringLiteral("email"), property(QStringLiteral("Email address."), QStringLiteral("string"))},
            {QStringLiteral("role"), property(QStringLiteral("Role, default editor."), QStringLiteral("string"))}},
        {QStringLiteral("email")}));
    // user takes an id, where the assignee of update_task takes a name; list answers the ids of
    // its members. list and folder are optional in the schema because either can be the place.
    out.push_back(tool(QStringLiteral("remove_member"), false,
        QStringLiteral("Remove a member from a list or shared folder."),
        {{QStringLiteral("list"), property(QStringLiteral("List id or title."), QStringLiteral("string"))},
            {QStringLiteral("folder"), property(QStringLiteral("Shared folder id."), QStringLiteral("string"))},
            {QStringLiteral("user"), property(QStringLiteral("Member user id."), QStringLiteral("string"))}},
        {QStringLiteral("user")}));
    // Unlike in invite, role is required, since a change without a new role would say nothing. The
    // roles stand only in the description: this is a property() and not a choice(), so the schema
    // itself takes any string.
    out.push_back(tool(QStringLiteral("set_role"), false,
        QStringLiteral("Change a member’s role in a list or shared folder."),
        {{QStringLiteral("list"), property(QStringLiteral("List id or title."), QStringLiteral("string"))},
            {QStringLiteral("folder"), property(QStringLiteral("Shared folder id."), QStringLiteral("string"))},
            {QStringLiteral("user"), property(QStringLiteral("Member user id."), QStringLiteral("string"))},
            {QStringLiteral("role"), property(QStringLiteral("owner, admin, editor, commenter or viewer."), QStringLiteral("string"))}},
        {QStringLiteral("user"), QStringLiteral("role")}));
    out.push_back(tool(QStringLiteral("update_comment"), false,
        QStringLiteral("Edit your own comment."),
        {{QStringLiteral("comment"), property(QStringLiteral("Comment id."), QStringLiteral("string"))},
            {QStringLiteral("text"), property(QStringLiteral("New text."), QStringLiteral("string"))}},
        {QStringLiteral("comment"), QStringLiteral("text")}));
    out.push_back(tool(QStringLiteral("delete_comment"), false,
        QStringLiteral("Delete your own comment."),
        {{QStringLiteral("comment"), property(QStringLiteral("Comment id."), QStringLiteral("string"))}},
        {QStringLiteral("comment")}));
    // The link's own id is enough, without its to-do. It comes from add_link or from the links
    // that task shows.
    out.push_back(tool(QStringLiteral("delete_link"), false,
        QStringLiteral("Remove a link from a to-do."),
        {{QStringLiteral("link"), property(QStringLiteral("Link id."), QStringLiteral("string"))}},
        {QStringLiteral("link")}));
    out.push_back(tool(QStringLiteral("delete_file"), false,
        QStringLiteral("Remove an attachment from a to-do."),
        {{QStringLiteral("file"), property(QStringLiteral("File id."), QStringLiteral("string"))}},
        {QStringLiteral("file")}));
    // Nothing is required because there are two ways to call this. A small file goes in one call
    // with data. A larger one takes two: the first sends byte_size and gets upload_url, and once
    // the bytes are there the second sends file to finish. A required data or byte_size would make
    // the finishing call invalid. The 4 MB is written out in the text, while the limit in the file
    // tool comes from Numbers.
    out.push_back(tool(QStringLiteral("attach_file"), false,
        QStringLiteral("Attach base64 data up to 4 MB. For larger files send byte_size instead, PUT bytes to upload_url, then call again with file to finish."),
        {{QStringLiteral("task"), property(QStringLiteral("To-do id, link or title."), QStringLiteral("string"))},
            {QStringLiteral("name"), property(QStringLiteral("File name."), QStringLiteral("string"))},
            {QStringLiteral("content_type"), property(QStringLiteral("MIME type."), QStringLiteral("string"))},
            {QStringLiteral("data"), property(QStringLiteral("Base64 file contents."), QStringLiteral("string"))},
            {QStringLiteral("byte_size"), property(QStringLiteral("Upload size in bytes."), QStringLiteral("integer"))},
            {QStringLiteral("file"), property(QStringLiteral("Pending file id to finish."), QStringLiteral("string"))}},
        {}));
    return out;
}

} // namespace tf
