/*
 * Reads a task's page from the store and combines its blocks with the task's children. The
 * versions that take a handle run inside a transaction the caller has open, while those that take
 * a store open one read and call the former within it. Drawing, unplaced children and writing at
 * the end all start from the same two inputs, blocks and children, fetched under one handle.
 */
#include "core/sync/PageReads.h"

#include "core/pages/PageBase.h"
#include "core/pages/PageText.h"
#include "core/store/Store.h"
#include "platform/clock/Clock.h"

namespace tf::PageReads {

namespace {

std::vector<PageChild> unplaced(const std::vector<PageBlock>& blocks, const PageChildren& children)
{
    std::vector<PageChild> result;
    // Drawing decides which children have a block, so this result cannot disagree with the drawn
    // page. Text and end rows are skipped.
    for (const PageDrawn& row : PageText::draw(blocks, children))
        if (const auto* child = std::get_if<PageDrawn::Child>(&row.row); child && !row.placed())
            result.push_back(child->child);
    return result;
}

} // namespace

PageChildren pageChildren(const QString& taskID, sql::Handle& h)
{
    return PageChildren{Store::pageChildren<SubtaskRecord>(taskID, h), Store::pageChildren<FileRecord>(taskID, h),
                        Store::pageChildren<LinkRecord>(taskID, h)};
}

std::vector<PageBlock> blocks(const QString& taskID, sql::Handle& h)
{
    const std::optional<PageRecord> row = Store::pageOfTask(taskID, h);
    // No page row and a body that cannot be opened both give an empty list, so callers cannot tell
    // them apart here.
    return row ? PageBase::blocksOf(row->body) : std::vector<PageBlock>{};
}

std::optional<PageRecord> page(Store& store, const QString& taskID)
{
    return store.read([&](sql::Handle& h) { return Store::pageOfTask(taskID, h); });
}

PageChildren pageChildren(Store& store, const QString& taskID)
{
    return store.read([&](sql::Handle& h) { return pageChildren(taskID, h); });
}

std::vector<PageDrawn> drawPage(Store& store, const QString& taskID)
{
    return store.read([&](sql::Handle& h) { return PageText::draw(blocks(taskID, h), pageChildren(taskID, h)); });
}

std::vector<PageChild> unplacedChildren(Store& store, const QString& taskID)
{
    return store.read([&](sql::Handle& h) { return unplaced(blocks(taskID, h), pageChildren(taskID, h)); });
}

PageWriting endOfPageWriting(Store& store, const QString& taskID, const QString& text, Clock& clock)
{
    // Blocks and children come from one read, so no write can slip between them and leave a child
    // both placed and listed as unplaced.
    return store.read([&](sql::Handle& h) {
        const std::vector<PageBlock> pageBlocks = blocks(taskID, h);
        return PageText::writingWithNewIDs(text, pageBlocks, unplaced(pageBlocks, pageChildren(taskID, h)),
                                           [&clock] { return clock.now(); });
    });
}

} // namespace tf::PageReads
