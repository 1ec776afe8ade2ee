/*
 * Changes a to-do's page in the store without losing what was written to it meanwhile. The edits
 * are applied once to a document opened from the caller's base; that document is then brought into
 * the stored page, and the write goes through only if the row is still the one that was read.
 * changePage is the loop around these steps, and both forms of editPage, the coroutine, typed text
 * and the placing or removing of child blocks end in it. Live changes and page deletes go straight
 * to the store instead. Child records are stored before the blocks that show them, and deleted
 * before those blocks go.
 */
#include "core/sync/PageEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/Text.h"
#include "core/pages/PageBodyCache.h"
#include "core/pages/PageText.h"
#include "core/store/Store.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/SubtaskEdits.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <type_traits>
#include <variant>

namespace tf {

namespace {

// Only text without words and without a style: such a page is not made.
bool onlyBlank(const std::vector<PageBlock>& blocks)
{
    return std::ranges::all_of(blocks, [](const PageBlock& block) { return block.isBlank() && !block.style; });
}

bool sameRow(const std::optional<PageRecord>& now, const std::optional<PageRecord>& read)
{
    // Two absent pages count as the same row, one absent page does not: a page deleted after the
    // read thus forces another round.
    if (!now || !read)
        return !now && !read;
    // Only id and body are compared. A commit that touches other fields of the row needs no new
    // merge, because the update sets nothing but the body and its plain text.
    return now->id == read->id && now->body == read->body;
}

std::optional<PageBase> baseOf(const std::optional<PageRecord>& page)
{
    if (!page)
        return std::nullopt;
    return PageBase{page->id, page->body};
}

} // namespace

// Lives through all rounds of one change, so storePage must not alter the document: a later round
// merges or appends the same one again.
struct PageEdits::Edited {
    PageDocument document;
    crdt::Heads baseHeads;
};

PageEdits::Edited PageEdits::editedDocument(const std::optional<PageBase>& base, const std::vector<PageEdit>& edits)
{
    Edited edited{base ? PageDocument::fromBytes(base->body) : PageDocument(), {}};
    // Taken before the edits: changes(baseHeads) later yields just what the edits added.
    edited.baseHeads = edited.document.heads();
    edited.document.apply(edits);
    return edited;
}

PageEdits::PageChange PageEdits::changePage(const QString& taskID, const std::optional<PageBase>& base,
                                              const std::vector<PageEdit>& edits)
{
    // Throws notFound for an unknown to-do, before a document is opened or anything is written.
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    Edited edited = editedDocument(base, edits);
    // Another commit may land on the page between the read and the write (a
    // live change merged while this runs beside the event loop): the change
    // is then made again on the page it left.
    for (;;) {
        // Read afresh in each round, since a refused write means this row is out of date.
        const std::optional<PageRecord> stored = PageReads::page(*context_.store, taskID);
        if (std::optional<PageChange> change = storePage(task, stored, base, edited))
            return std::move(*change);
    }
}

// Works out the new page outside the write and compares the row again inside it, so the store is
// not held while documents are opened, merged and saved. An empty optional means "try again"; a
// PageChange without a base means there was nothing to store.
std::optional<PageEdits::PageChange> PageEdits::storePage(const TaskRecord& task,
    const std::optional<PageRecord>& stored, const std::optional<PageBase>& base, Edited& editedBase)
{
    PageDocument& edited = editedBase.document;
    if (!stored) {
        const std::vector<PageBlock> blocks = edited.blocks();
        if (blocks.empty() || onlyBlank(blocks))
            return PageChange{};
        const PageRecord page(context_.newID(), 0, task.id, task.listID, edited.save(),
                              PageText::plainText(blocks, PageReads::pageChildren(*context_.store, task.id)),
                              context_.userID);
        const bool written = context_.store->write([&](sql::Handle& h) {
            // A page made since the read ends this attempt, so the to-do does not get a second
            // one. The next round finds that page and, as its id is not the base's, appends to it.
            if (Store::pageOfTask(task.id, h))
                return false;
            // The limits are checked here: a body that is too long throws, and no page is made.
            Store::queueCreate(page, context_.limits, h);
            return true;
        });
        if (!written)
            return std::nullopt;
        PageBodyCache::remember(page.body, blocks);
        return PageChange{PageBase{page.id, page.body}, {}};
    }

    // Three cases follow. Base p1 with the stored body: the edited document is the result. Base p1
    // with an older body: both come from one history and are merged. Base of another page, or
    // none: there is no shared history, so the blocks are appended.
    const bool ownLine = base && base->pageID == stored->id;
    // The stored page is the caller's base: the edited document is the page
    // as it will be, with no second copy to open and merge.
    const bool onBase = ownLine && base->body == stored->body;
    std::optional<PageDocument> loaded;
    if (!onBase)
        // Unlike the reads, a change does not take a broken page for an empty one.
        loaded = PageDocument::fromBytes(stored->body);
    PageDocument& current = onBase ? edited : *loaded;
    // On the base, the document already holds the edits, so the blocks before them have to come
    // from the stored body.
    const PageBodyCache::Blocks before =
        onBase ? PageBodyCache::blocksOf(stored->body) : std::make_shared<const std::vector<PageBlock>>(current.blocks());
    // Must be read before the merge or append below, or the changes handed back would lack what
    // these bring in.
    const crdt::Heads heads = onBase ? editedBase.baseHeads : current.heads();
    std::optional<PageBase> next;
    if (onBase) {
        // The body is filled in below, where it is known whether the page has to be saved for the
        // store as well.
        next = PageBase{stored->id, QByteArray()};
    } else if (ownLine) {
        current.merge(edited);
        // The caller's own line: its edits, without what the merge brought in.
        next = PageBase{stored->id, edited.save()};
    } else {
        current.append(edited.blocks());
    }
    const std::vector<PageBlock> after = current.blocks();
    // Equal blocks end the change without a write, but the caller still gets a base to go on from.
    if (after == *before) {
        if (onBase)
            next->body = edited.save();
        return PageChange{next ? next : PageBase{stored->id, stored->body}, {}};
    }

    // Measured from the stored page, not from the caller's base: an editor that has the stored
    // page needs nothing more to catch up.
    const QByteArray changes = current.changes(heads);
    const QString plain = PageText::plainText(after, PageReads::pageChildren(*context_.store, task.id));
    const QByteArray body = current.save();
    if (onBase)
        next->body = body;
    const bool written = context_.store->write([&](sql::Handle& h) {
        // Compared inside the write, so no other commit can come between the check and the update.
        if (!sameRow(Store::pageOfTask(task.id, h), stored))
            return false;
        Store::queueUpdate<PageRecord>(stored->id, [&](PageRecord& page) {
            page.body = body;
            page.plainText = plain;
        }, context_.limits, h);
        return true;
    });
    if (!written)
        return std::nullopt;
    PageBodyCache::remember(body, after);
    // After an append the caller has no line of its own, so its next base is the whole stored
    // page.
    return PageChange{next ? next : PageBase{stored->id, body}, changes};
}

// The parameters are taken by value because the coroutine outlives the call: references could
// dangle once it is suspended.
QCoro::Task<PageEdits::PageChange> PageEdits::changePageAside(QString taskID, std::optional<PageBase> base,
                                                               std::vector<PageEdit> edits)
{
    struct Outcome {
        PageChange change;
        std::exception_ptr failure;
    };
    // A copy: the store it holds stays while the work runs.
    QFuture<Outcome> changing = QtConcurrent::run(&workPool(), [pages = *this, taskID, base, edits]() mutable {
        Outcome outcome;
        try {
            outcome.change = pages.changePage(taskID, base, edits);
        } catch (...) {
            // Carried over by hand, since QtConcurrent would hand on an exception not derived from
            // QException as QUnhandledException, and callers could no longer catch the engine's
            // own type.
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await changing;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(outcome.change);
}

std::optional<PageRecord> PageEdits::editPage(const QString& taskID, const std::vector<PageEdit>& edits)
{
    // The base is the page as just read, so edits are merged only if a commit lands in between.
    changePage(taskID, baseOf(PageReads::page(*context_.store, taskID)), edits);
    return PageReads::page(*context_.store, taskID);
}

std::optional<PageBase> PageEdits::editPage(const QString& taskID, const std::optional<PageBase>& base,
                                             const std::vector<PageEdit>& edits)
{
    return changePage(taskID, base, edits).base;
}

std::optional<PageBase> PageEdits::pageBase(const QString& taskID)
{
    return baseOf(PageReads::page(*context_.store, taskID));
}

void PageEdits::deletePage(const QString& pageID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<PageRecord>(pageID, h); });
}

std::vector<PageBlock> PageEdits::mergeLivePageChanges(const QString& pageID, const QByteArray& changes)
{
    // Reading, merging and writing share one write, so no retry is needed here. If the changes
    // cannot be applied, the exception leaves the row as it was.
    return context_.store->write([&](sql::Handle& h) {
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
        PageBodyCache::remember(page->body, blocks);
        return blocks;
    });
}

std::optional<PageRecord> PageEdits::writeAtEndOfPage(const QString& taskID, const QString& text)
{
    // The edits are worked out before any row exists; they and the rows go together through the
    // ids the writing already carries. If a row fails, the page is not touched.
    const PageWriting writing = PageReads::endOfPageWriting(*context_.store, taskID, text, context_.clock);
    // The rows first, so that the new blocks find their children.
    makeRows(writing, taskID);
    return editPage(taskID, writing.edits);
}

QStringList PageEdits::makeRows(const PageWriting& writing, const QString& taskID)
{
    SubtaskEdits subtasks(context_);
    LinkEdits linkEdits(context_);
    QStringList links;
    for (const PageWriting::Row& row : writing.rows) {
        std::visit([&](const auto& made) {
            using Row = std::decay_t<decltype(made)>;
            // Every alternative other than Subtask lands in the else branch and is treated as a
            // link; a further kind of row needs a branch of its own.
            if constexpr (std::is_same_v<Row, PageWriting::Subtask>) {
                subtasks.addSubtask(taskID, made.title, made.completed, Placement::bottom(), made.id);
            } else {
                linkEdits.addLink(taskID, made.url, LinkEdits::NewLink{}, made.id);
                links.append(made.id);
            }
        }, row.record);
    }
    return links;
}

SubtaskRecord PageEdits::addSubtaskOnPage(const QString& taskID, const QString& title, bool completed)
{
    const SubtaskRecord subtask =
        SubtaskEdits(context_).addSubtask(taskID, title, completed, Placement::bottom(), context_.newID());
    // Places all children still without a block, not just the new one.
    placeAtEndOfPage(taskID);
    return subtask;
}

void PageEdits::placeAtEndOfPage(const QString& taskID)
{
    const std::vector<PageChild> unplaced = PageReads::unplacedChildren(*context_.store, taskID);
    if (unplaced.empty())
        return;
    std::vector<PageBlock> blocks;
    blocks.reserve(unplaced.size());
    // Each block gets an id of its own, apart from the id of the child it shows.
    for (const PageChild& child : unplaced)
        blocks.push_back(PageBlock::child(child.kind(), child.id(), context_.newID()));
    editPage(taskID, {PageEdit::append(std::move(blocks))});
}

void PageEdits::deletePageChild(const QString& taskID, PageBlock::Kind kind, const QString& id)
{
    // The record goes first: if it does not exist, the exception comes before the page is changed.
    // Text and dividers have no record, so nothing happens for them, not even a removal of the
    // block.
    switch (kind) {
    case PageBlock::Kind::text:
    case PageBlock::Kind::divider: return;
    case PageBlock::Kind::subtask: SubtaskEdits(context_).deleteSubtask(id); break;
    case PageBlock::Kind::file: DetailEdits(context_).deleteFile(id); break;
    case PageBlock::Kind::link: LinkEdits(context_).deleteLink(id); break;
    case PageBlock::Kind::note: DetailEdits(context_).deleteNote(id); break;
    }
    // Ids are compared without regard to case: a block with the ref "LNK-1" goes when "lnk-1" is
    // deleted. Several blocks showing the same child all go, in one edit.
    const QString wanted = Text::lowercased(id);
    std::vector<PageEdit> removals;
    for (const PageBlock& block : context_.store->read([&](sql::Handle& h) { return PageReads::blocks(taskID, h); }))
        if (block.kind == kind && block.ref && Text::lowercased(*block.ref) == wanted)
            removals.push_back(PageEdit::remove(block.id));
    if (!removals.empty())
        editPage(taskID, removals);
}

} // namespace tf
