/*
 * Keeps a to-do's page and the rows its blocks point to in step. New content becomes child rows
 * first and page blocks second, both sharing ids, so a block does not name a row that has yet to
 * be made. A child made outside a page writing is found by asking which children have no block.
 * Deletion runs the same way: the row goes first, then the blocks that refer to it, and every page
 * change ends in editPage.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/sync/PageReads.h"

#include <type_traits>
#include <variant>

namespace tf {

std::optional<PageRecord> SyncEngine::writeAtEndOfPage(const QString& taskID, const QString& text)
{
    // One writing carries both the rows and the edits, worked out together from the text.
    const PageWriting writing = PageReads::endOfPageWriting(*store_, taskID, text, clock_);
    // The rows first, so that the new blocks find their children.
    makeRows(writing, taskID);
    return editPage(taskID, writing.edits);
}

QStringList SyncEngine::makeRows(const PageWriting& writing, const QString& taskID)
{
    QStringList links;
    for (const PageWriting::Row& row : writing.rows) {
        std::visit([&](const auto& made) {
            using Row = std::decay_t<decltype(made)>;
            // The ids come from the writing rather than from newID().
            if constexpr (std::is_same_v<Row, PageWriting::Subtask>) {
                addSubtask(taskID, made.title, made.completed, Placement::bottom(), made.id);
            } else {
                // Only link ids are returned; subtasks add nothing to the list.
                addLink(taskID, made.url, NewLink{}, made.id);
                links.append(made.id);
            }
        }, row.record);
    }
    return links;
}

SubtaskRecord SyncEngine::addSubtaskOnPage(const QString& taskID, const QString& title, bool completed)
{
    const SubtaskRecord subtask = addSubtask(taskID, title, completed, Placement::bottom(), newID());
    // This places every child still without a block, not just the new subtask.
    placeAtEndOfPage(taskID);
    return subtask;
}

void SyncEngine::placeAtEndOfPage(const QString& taskID)
{
    const std::vector<PageChild> unplaced = PageReads::unplacedChildren(*store_, taskID);
    if (unplaced.empty())
        return;
    std::vector<PageBlock> blocks;
    blocks.reserve(unplaced.size());
    for (const PageChild& child : unplaced)
        blocks.push_back(PageBlock::child(child.kind(), child.id(), newID()));
    editPage(taskID, {PageEdit::append(std::move(blocks))});
}

void SyncEngine::deletePageChild(const QString& taskID, PageBlock::Kind kind, const QString& id)
{
    switch (kind) {
    case PageBlock::Kind::text:
    // Text and dividers have no row of their own, so this returns before the search below and
    // leaves their blocks in place.
    case PageBlock::Kind::divider: return;
    case PageBlock::Kind::subtask: deleteSubtask(id); break;
    case PageBlock::Kind::file: deleteFile(id); break;
    case PageBlock::Kind::link: deleteLink(id); break;
    case PageBlock::Kind::note: deleteNote(id); break;
    }
    // Ids are compared in lower case on both sides, so a reference differing only in case still
    // matches. Every matching block is collected, and duplicates go in one edit.
    const QString wanted = Text::lowercased(id);
    std::vector<PageEdit> removals;
    for (const PageBlock& block : store_->read([&](sql::Handle& h) { return PageReads::blocks(taskID, h); }))
        if (block.kind == kind && block.ref && Text::lowercased(*block.ref) == wanted)
            removals.push_back(PageEdit::remove(block.id));
    if (!removals.empty())
        editPage(taskID, removals);
}

} // namespace tf
