/*
 * Carries out the tools that add, edit and delete comments and that add and delete links. Each
 * method finds its record through a fresh scope, checks the arguments and the caller's rights, and
 * then has the engine make the change; a refusal must come before the engine call, or something
 * would already be written. The returned Edit holds the ids concerned and a function that builds
 * the answer later, from the store as it is by then.
 */
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/McpWritesScope.h"
#include "core/agents/MCPError.h"
#include "core/model/rules/LinkAddress.h"
#include "core/pages/PageBlock.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf::cli {

using namespace McpArguments;

McpWrites::Edit McpWrites::comment(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const TaskRecord task = s.resolver.task(requiredText(arguments, "task"));
    const QString text = nonBlank(arguments, "text");
    s.rights.need(s.listOf(task.listID), "comment", QStringLiteral("comment on its to-dos"));
    const CommentRecord made = engine_.details().addComment(task.id, text);
    Edit edit;
    edit.ids << made.id;
    // The function takes the id by value but reaches the store through this, so it must not
    // outlive the McpWrites object. If the row is gone when it runs, "comment" is null while
    // "added_comment" still gives the id.
    edit.answer = [this, id = made.id](const MCPAnswers& answers) {
        const std::optional<CommentRecord> now = store_.fetch<CommentRecord>(id);
        return JSONValue::object({{QStringLiteral("added_comment"), id}, {QStringLiteral("comment"), now ? answers.comment(*now) : JSONValue()}});
    };
    return edit;
}

McpWrites::Edit McpWrites::updateComment(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const CommentRecord comment = s.visible<CommentRecord>(arguments, "comment", "comment");
    const QString text = nonBlank(arguments, "text");
    // Editing hangs on whose comment it is, not on a right on the list as adding one does.
    s.rights.ownComment(comment, QStringLiteral("edit"));
    engine_.details().editComment(comment.id, text);
    Edit edit;
    edit.ids << comment.id;
    edit.answer = [this, id = comment.id](const MCPAnswers& answers) {
        const std::optional<CommentRecord> now = store_.fetch<CommentRecord>(id);
        return JSONValue::object({{QStringLiteral("updated"), now ? answers.comment(*now) : JSONValue()}});
    };
    return edit;
}

McpWrites::Edit McpWrites::deleteComment(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const CommentRecord comment = s.visible<CommentRecord>(arguments, "comment", "comment");
    s.rights.ownComment(comment, QStringLiteral("delete"));
    engine_.details().deleteComment(comment.id);
    Edit edit;
    edit.ids << comment.id;
    // The deleted row can't be read back, so the answer needs the id alone and captures neither
    // this nor the store.
    edit.answer = [id = comment.id](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("deleted"), id}}); };
    return edit;
}

McpWrites::Edit McpWrites::addLink(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const TaskRecord task = s.resolver.task(requiredText(arguments, "task"));
    // Trimmed before the address check, so spaces around a pasted address neither fail it nor end
    // up in the link.
    const QString url = nonBlank(arguments, "url").trimmed();
    const std::optional<QString> title = optionalText(arguments, "title");
    if (!LinkAddress::isAddress(url))
        throw MCPError(QStringLiteral("url is no web address: \"%1\"").arg(url));
    s.rights.need(s.listOf(task.listID), "write_tasks", QStringLiteral("add links to its to-dos"));
    LinkEdits::NewLink facts;
    facts.title = title;
    // The new link's id is made here by the engine and handed in with the address and the optional
    // title.
    const LinkRecord link = engine_.links().addLink(task.id, url, facts, engine_.newID());
    Edit edit;
    edit.ids << link.id;
    edit.answer = [this, id = link.id](const MCPAnswers& answers) {
        const std::optional<LinkRecord> now = store_.fetch<LinkRecord>(id);
        return JSONValue::object({{QStringLiteral("added_link"), id}, {QStringLiteral("link"), now ? answers.link(*now) : JSONValue()}});
    };
    return edit;
}

McpWrites::Edit McpWrites::deleteLink(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const LinkRecord link = s.visible<LinkRecord>(arguments, "link", "link");
    s.rights.need(s.listOf(link.listID), "write_tasks", QStringLiteral("remove links from its to-dos"));
    // A link counts among the children of its to-do's page, so it is deleted through the page,
    // which needs the to-do's id and the kind of child besides the link's own id.
    engine_.pages().deletePageChild(link.taskID, PageBlock::Kind::link, link.id);
    Edit edit;
    edit.ids << link.id;
    edit.answer = [id = link.id](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("deleted"), id}}); };
    return edit;
}

} // namespace tf::cli
