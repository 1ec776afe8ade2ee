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
    if (duplicatePageMerger_)
        duplicatePageMerger_(h);
    else
        PageMerges::mergeDuplicates(h);

    Store::followMemberListing(members, list.id, userID_, h);

    Store::saveListIfNewer(list, h);
}

} // namespace tf
