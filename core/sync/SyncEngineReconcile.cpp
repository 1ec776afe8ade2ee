/*
 * Brings the store in line with a finished list walk in a fixed order: children, duplicate pages,
 * members, and the list row last. applyListWalk does this for one list, while listWalkSaver passes
 * finishListWalks to a saver that can end several lists in one call. The row carries the new
 * revision, so it must not be stored before the contents it stands for.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/PageMerges.h"

namespace tf {

void SyncEngine::applyListWalk(const ListRecord& list, const ListChildren& children,
                               const std::vector<MembershipRecord>& members, sql::Handle& h) const
{
    Store::reconcileChildren(children.tasks, list.id, h);
    Store::reconcileChildren(children.notes, list.id, h);
    Store::reconcileChildren(children.comments, list.id, h);
    Store::reconcileChildren(children.files, list.id, h);
    Store::reconcileChildren(children.subtasks, list.id, h);
    Store::reconcileChildren(children.itemLinks, list.id, h);
    Store::reconcileChildren(children.links, list.id, h);
    Store::reconcileChildren(children.pages, list.id, h);
    // The children are already reconciled above, so the middle field stays empty.
    const ListWalk walked{list, {}, members};
    finishListWalks({&walked}, h);
}

void SyncEngine::finishListWalks(const std::vector<const ListWalk*>& finished, sql::Handle& h) const
{
    // Without this an empty batch would still merge pages over the whole store.
    if (finished.empty())
        return;
    // Over the whole store, so once for every list the write ends.
    if (duplicatePageMerger_)
        duplicatePageMerger_(h);
    else
        PageMerges::mergeDuplicates(h);
    for (const ListWalk* walked : finished) {
        Store::followMemberListing(walked->members, walked->list.id, userID_, h);
        Store::saveListIfNewer(walked->list, h);
    }
}

std::shared_ptr<ListWalkSaver> SyncEngine::listWalkSaver()
{
    // The saver holds the engine weakly: once the engine is gone, both callbacks do nothing
    // instead of using a dead object.
    const std::weak_ptr<SyncEngine> alive = weak_from_this();
    return std::make_shared<ListWalkSaver>(
        store_,
        [alive](const std::vector<const ListWalk*>& finished, sql::Handle& h) {
            if (const std::shared_ptr<SyncEngine> self = alive.lock())
                self->finishListWalks(finished, h);
        },
        [alive](int lists) {
            const std::shared_ptr<SyncEngine> self = alive.lock();
            if (!self)
                return;
            // One notice per list, each once its write has committed.
            for (int k = 0; k < lists; ++k) {
                ++self->walkProgress_.walked;
                self->progressHandler_(self->walkProgress_);
            }
        },
        listWriteLimits_);
}

} // namespace tf
