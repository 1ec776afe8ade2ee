/*
 * Applies edits to a to-do's page and stores the result as a queued create or update. changePage
 * replays the edits on the caller's base, and storePage then creates a page, merges into the
 * stored one or appends to it. The caller gets back a base for its next edit and, after an update,
 * the changes made. Changes that arrive from elsewhere go through mergeLivePageChanges instead,
 * which writes the row directly.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/PageReads.h"

#include "core/pages/PageText.h"

#include <algorithm>

namespace tf {

namespace {

// Only text without words and without a style: such a page is not made.
bool onlyBlank(const std::vector<PageBlock>& blocks)
{
    return std::ranges::all_of(blocks, [](const PageBlock& block) { return block.isBlank() && !block.style; });
}

PageDocument editedDocument(const std::optional<PageBase>& base, const std::vector<PageEdit>& edits)
{
    PageDocument document = base ? PageDocument::fromBytes(base->body) : PageDocument();
    document.apply(edits);
    return document;
}

std::optional<PageBase> baseOf(const std::optional<PageRecord>& page)
{
    if (!page)
        return std::nullopt;
    return PageBase{page->id, page->body};
}

} // namespace

SyncEngine::PageChange SyncEngine::changePage(const QString& taskID, const std::optional<PageBase>& base,
                                              const std::vector<PageEdit>& edits)
{
    const TaskRecord task = existingTask(taskID);
    const std::optional<PageRecord> stored = PageReads::page(*store_, taskID);
    PageDocument edited = editedDocument(base, edits);
    return storePage(task, stored, base, edited);
}

SyncEngine::PageChange SyncEngine::storePage(const TaskRecord& task, const std::optional<PageRecord>& stored,
                                             const std::optional<PageBase>& base, PageDocument& edited)
{
    // With no stored page but a base from an earlier one, edited holds the base's content plus the
    // edits, so all of it goes into a new page under a new id. The returned base carries that id.
    if (!stored) {
        const std::vector<PageBlock> blocks = edited.blocks();
        if (blocks.empty() || onlyBlank(blocks))
            return {};
        const PageRecord page(newID(), 0, task.id, task.listID, edited.save(),
                              PageText::plainText(blocks, PageReads::pageChildren(*store_, task.id)), userID_);
        store_->write([&](sql::Handle& h) { Store::queueCreate(page, limits_, h); });
        return {PageBase{page.id, page.body}, {}};
    }

    // Unlike the reads, a change does not take a broken page for an empty one.
    PageDocument current = PageDocument::fromBytes(stored->body);
    const std::vector<PageBlock> before = current.blocks();
    // Taken before the merge or append, since changes(heads) further down has to yield just what
    // this call adds.
    const crdt::Heads heads = current.heads();
    const bool ownLine = base && base->pageID == stored->id;
    std::optional<PageBase> next;
    // Merging needs a shared history, which only a base of this same page has. Without a base, or
    // with one of another page, the edited blocks are added as new content, so neither side's text
    // is lost.
    if (ownLine) {
        current.merge(edited);
        // The caller's own line: its edits, without what the merge brought in.
        next = PageBase{stored->id, edited.save()};
    } else {
        current.append(edited.blocks());
    }
    const std::vector<PageBlock> after = current.blocks();
    // When the blocks come out the same, nothing is written or queued and the changes are empty,
    // but a caller on its own line still gets its advanced base.
    if (after == before)
        return {next ? next : PageBase{stored->id, stored->body}, {}};

    const QByteArray changes = current.changes(heads);
    const QString plain = PageText::plainText(after, PageReads::pageChildren(*store_, task.id));
    const QByteArray body = current.save();
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<PageRecord>(stored->id, [&](PageRecord& page) {
            page.body = body;
            page.plainText = plain;
        }, limits_, h);
    });
    return {next ? next : PageBase{stored->id, body}, changes};
}

// Uses the stored page itself as the base, so the edits are merged rather than appended. The
// result is empty when there was no page and the edits leave only blank text.
std::optional<PageRecord> SyncEngine::editPage(const QString& taskID, const std::vector<PageEdit>& edits)
{
    changePage(taskID, baseOf(PageReads::page(*store_, taskID)), edits);
    return PageReads::page(*store_, taskID);
}

std::optional<PageBase> SyncEngine::editPage(const QString& taskID, const std::optional<PageBase>& base,
                                             const std::vector<PageEdit>& edits)
{
    return changePage(taskID, base, edits).base;
}

std::optional<PageBase> SyncEngine::pageBase(const QString& taskID)
{
    return baseOf(PageReads::page(*store_, taskID));
}

void SyncEngine::deletePage(const QString& pageID)
{
    store_->write([&](sql::Handle& h) { Store::queueDelete<PageRecord>(pageID, h); });
}

// Finding, merging and saving happen inside one write, so the body merged into is the one being
// replaced. The plain text is rebuilt with it to keep the two in step.
std::vector<PageBlock> SyncEngine::mergeLivePageChanges(const QString& pageID, const QByteArray& changes)
{
    return store_->write([&](sql::Handle& h) {
        std::optional<PageRecord> page = Store::find<PageRecord>(pageID, h);
        if (!page)
            throw EngineError::notFound(pageID);
        PageDocument document = PageDocument::fromBytes(page->body);
        document.applyChanges(changes);
        page->body = document.save();
        std::vector<PageBlock> blocks = document.blocks();
        page->plainText = PageText::plainText(blocks, PageReads::pageChildren(page->taskID, h));
        // Remote changes are never refused for size: that would split the copies for good.
        Store::updateRow(*page, h);
        return blocks;
    });
}

} // namespace tf
