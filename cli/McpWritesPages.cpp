/*
 * Carries out the tools that write on a to-do's page, replace words in it, and add, change or
 * delete its subtasks. Each method checks the arguments and rights first, then has the engine
 * change the copy, and returns an Edit with the ids concerned and a function that builds the
 * answer from the store later. Writing at the end of a page can stop with part of its subtasks and
 * links made; that case is reported in the Edit instead of being thrown.
 */
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/McpWritesScope.h"
#include "core/agents/MCPError.h"
#include "core/net/UserFacingError.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageReplaceError.h"
#include "core/pages/PageText.h"
#include "core/store/Store.h"
#include "core/sync/PageReads.h"
#include "core/sync/SyncEngine.h"

namespace tf::cli {

using namespace McpArguments;

namespace {

// How many subtasks and links the to-do has: what a page writing made
// before it stopped.
qsizetype childRows(Store& store, const QString& taskID)
{
    const auto children = PageReads::pageChildren(store, taskID);
    // The sum is made signed because writePage subtracts two of these counts.
    return static_cast<qsizetype>(children.subtasks.size() + children.links.size());
}

// The store is held by reference and must outlive the returned function; the id is copied. The
// page is read when the function runs, and a to-do without a page gives null.
std::function<JSONValue(const MCPAnswers&)> pageAnswer(Store& store, const QString& taskID)
{
    return [&store, taskID](const MCPAnswers& answers) {
        const std::optional<PageRecord> page = PageReads::page(store, taskID);
        return page ? answers.page(*page) : JSONValue();
    };
}

std::function<JSONValue(const MCPAnswers&)> subtaskAnswer(const Store& store, const QString& id)
{
    return [&store, id](const MCPAnswers& answers) {
        const std::optional<SubtaskRecord> subtask = store.fetch<SubtaskRecord>(id);
        return subtask ? answers.subtask(*subtask) : JSONValue();
    };
}

} // namespace

McpWrites::Edit McpWrites::writePage(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const TaskRecord task = s.writableTask(arguments, QStringLiteral("write on its to-dos' pages"));
    const QString text = nonBlank(arguments, "text");
    Store& store = store_;
    Edit edit;
    edit.ids << task.id;
    // Taken before the engine starts, since the difference afterwards is the one sign of how far a
    // failed writing came.
    const qsizetype before = childRows(store, task.id);
    try {
        if (const std::optional<PageRecord> page = engine_.pages().writeAtEndOfPage(task.id, text))
            edit.ids << page->id;
    } catch (const std::exception& error) {
        // Its subtasks and links are written one by one before the page.
        const qsizetype kept = childRows(store, task.id) - before;
        // Nothing was made, so the exception goes on unchanged and the caller words it. With room
        // for one subtask, "[ ] Pack bags" and "[ ] Book hotel" on an empty to-do give 1 - 0 = 1
        // instead, and the method returns an Edit that says so.
        if (kept == 0)
            throw;
        edit.stoppedPartWay = QStringLiteral("Made %1 of the writing's subtasks and links, then stopped, and the page's text was not written: %2")
                                  .arg(QString::number(kept), UserFacingError::words(error));
    }
    edit.answer = pageAnswer(store, task.id);
    return edit;
}

McpWrites::Edit McpWrites::replaceInPage(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const TaskRecord task = s.writableTask(arguments, QStringLiteral("write on its to-dos' pages"));
    const QString old = requiredText(arguments, "old");
    const std::optional<QString> replacement = optionalText(arguments, "new");
    // A missing "new" is told apart from an empty one: the empty text is a valid request to delete
    // the words, so leaving it out must not count as that.
    if (!replacement)
        throw MCPError(QStringLiteral("new is required (empty deletes the words)"));
    Store& store = store_;
    const std::vector<PageBlock> blocks = store.read([&](sql::Handle& h) { return PageReads::blocks(task.id, h); });
    std::vector<PageEdit> edits;
    try {
        // Works out the edits from the blocks just read, without writing. A replacement that can't
        // be made is thrown here, before editPage, and leaves the page as it was.
        edits = PageText::replacing(old, *replacement, blocks);
    } catch (const PageReplaceError& error) {
        throw MCPError(QString::fromUtf8(error.what()));
    }
    Edit edit;
    edit.ids << task.id;
    if (const std::optional<PageRecord> page = engine_.pages().editPage(task.id, edits))
        edit.ids << page->id;
    edit.answer = pageAnswer(store, task.id);
    return edit;
}

McpWrites::Edit McpWrites::addSubtask(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const TaskRecord task = s.writableTask(arguments, QStringLiteral("add subtasks to its to-dos"));
    const QString title = nonBlank(arguments, "title");
    const SubtaskRecord subtask = engine_.pages().addSubtaskOnPage(task.id, title, false);
    Edit edit;
    edit.ids << subtask.id;
    edit.answer = subtaskAnswer(store_, subtask.id);
    return edit;
}

McpWrites::Edit McpWrites::updateSubtask(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const SubtaskRecord subtask = s.visible<SubtaskRecord>(arguments, "subtask", "subtask");
    const std::optional<QString> title = optionalText(arguments, "title");
    const std::optional<bool> completed = givenBool(arguments, "completed");
    // Both arguments are optional, but a call with neither would change nothing and is refused.
    if (!title && !completed)
        throw MCPError(QStringLiteral("Give title, completed or both"));
    if (title && title->trimmed().isEmpty())
        throw MCPError(QStringLiteral("title is empty"));
    s.rights.need(s.listOf(subtask.listID), "write_tasks", QStringLiteral("change its subtasks"));
    if (title)
        engine_.subtasks().renameSubtask(subtask.id, *title);
    // Tests whether completed was given, not its value: {"completed": false} still reaches
    // setSubtask and unticks the subtask, while a call with title alone skips it.
    if (completed)
        engine_.subtasks().setSubtask(subtask.id, *completed);
    Edit edit;
    edit.ids << subtask.id;
    edit.answer = subtaskAnswer(store_, subtask.id);
    return edit;
}

McpWrites::Edit McpWrites::deleteSubtask(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const SubtaskRecord subtask = s.visible<SubtaskRecord>(arguments, "subtask", "subtask");
    s.rights.need(s.listOf(subtask.listID), "write_tasks", QStringLiteral("delete its subtasks"));
    // Goes through the page like the deletion of a link, with the subtask kind; the to-do's id
    // comes from the subtask's own record.
    engine_.pages().deletePageChild(subtask.taskID, PageBlock::Kind::subtask, subtask.id);
    Edit edit;
    edit.ids << subtask.id;
    edit.answer = [id = subtask.id](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("deleted"), id}}); };
    return edit;
}

} // namespace tf::cli
