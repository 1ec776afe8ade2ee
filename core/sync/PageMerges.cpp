/*
 * Folds several page rows of one task into a single document, and settles a page create that the
 * server turned down. The duplicate merge sorts a task's rows by whether a create is queued,
 * appends the fresh bodies to the first known row and queues that row only if its blocks changed.
 * The server merge joins two saved documents instead of appending blocks. All steps share the
 * caller's handle, so they commit or roll back together.
 */
#include "core/sync/PageMerges.h"

#include "core/pages/PageBase.h"
#include "core/pages/PageBodyCache.h"
#include "core/pages/PageDocument.h"
#include "core/pages/PageText.h"
#include "core/store/Store.h"
#include "core/sync/PageReads.h"
#include "core/sync/SyncEngine.h"

#include <vector>

namespace tf::PageMerges {

namespace {

struct Classes {
    std::vector<PageRecord> known;
    std::vector<PageRecord> fresh;
};

Classes classify(const QString& taskID, sql::Handle& h)
{
    Classes classes;
    for (PageRecord& row : Store::pagesOfTask(taskID, h)) {
        // Only a queued create makes a row fresh. A row with a queued update or delete, or with
        // nothing queued, counts as known.
        const std::optional<Pending> queued = Store::pending(EntityType::page, row.id, h);
        if (queued && queued->kind == PendingKind::create)
            classes.fresh.push_back(std::move(row));
        else
            classes.known.push_back(std::move(row));
    }
    return classes;
}

void mergeTask(const QString& taskID, sql::Handle& h)
{
    const Classes classes = classify(taskID, h);
    if (classes.known.empty() || classes.fresh.empty())
        return;
    PageRecord kept = classes.known.front();
    // Taken before the body changes, because this JSON may become the base that the queued update
    // is measured against.
    const JSONValue::Object keptBefore = kept.json();
    PageDocument document = PageDocument::fromBytes(kept.body);
    const std::vector<PageBlock> before = document.blocks();
    for (const PageRecord& fresh : classes.fresh) {
        // A fresh body that does not open adds nothing; the row still goes.
        document.append(PageBase::blocksOf(fresh.body));
        Store::deleteRow(EntityType::page, fresh.id, h);
        Store::dropPending(EntityType::page, fresh.id, h);
    }
    const std::vector<PageBlock> after = document.blocks();
    // Blocks are compared, not saved bytes. The fresh rows are already deleted here, so returning
    // early still removes the duplicates.
    if (after == before)
        return;
    // Must run before the update is queued below, since the pending check would then find that new
    // entry and no base would be saved. An existing base is never overwritten.
    if (!Store::pending(EntityType::page, kept.id, h) && !Store::base(EntityType::page, kept.id, h))
        Store::saveBase(EntityType::page, kept.id, keptBefore, h);
    kept.body = document.save();
    kept.plainText = PageText::plainText(after, PageReads::pageChildren(taskID, h));
    Store::updateRow(kept, h);
    Store::upsertPending(EntityType::page, kept.id, PendingKind::update, h);
}

} // namespace

void mergeDuplicates(sql::Handle& h)
{
    for (const QString& taskID : Store::tasksWithSeveralPages(h))
        mergeTask(taskID, h);
}

void mergeServer(const JSONValue& serverPage, const PageRecord& local, sql::Handle& h)
{
    // Decoding comes before any write, so a server object that lacks a required field throws with
    // the local row untouched.
    const PageRecord server = PageRecord::decode(serverPage);
    PageDocument document = PageDocument::fromBytes(local.body);
    PageDocument theirs = PageDocument::fromBytes(server.body);
    document.merge(theirs);
    PageRecord merged = local;
    merged.body = document.save();
    const std::vector<PageBlock> blocks = document.blocks();
    merged.plainText = PageText::plainText(blocks, PageReads::pageChildren(local.taskID, h));
    merged.revision = server.revision;
    Store::updateRow(merged, h);
    PageBodyCache::remember(merged.body, blocks);
    if (const JSONValue::Object* object = serverPage.objectValue())
        Store::saveBase(EntityType::page, local.id, *object, h);
}

void takeCurrent(const SyncEngine& engine, const JSONValue& conflictBody, sql::Handle& h)
{
    const JSONValue* current = conflictBody.find(QStringLiteral("current"));
    engine.apply(current ? *current : JSONValue(), h, false);
    mergeDuplicates(h);
}

void revertCreate(const Pending& pushed, std::int64_t sentGeneration, sql::Handle& h)
{
    const std::optional<Pending> queued = Store::pending(pushed.type, pushed.id, h);
    // Generations tell whether the page changed after sending: sent at 1 and still 1 means
    // unchanged, while 2 means a later change was queued.
    if (!queued || queued->generation == sentGeneration) {
        Store::deleteRow(EntityType::page, pushed.id, h);
        Store::dropPending(EntityType::page, pushed.id, h);
        return;
    }
    Store::forgetSentCreate(pushed.type, pushed.id, h);
    if (queued->kind == PendingKind::delete_)
        Store::dropPending(pushed.type, pushed.id, h);
}

} // namespace tf::PageMerges
