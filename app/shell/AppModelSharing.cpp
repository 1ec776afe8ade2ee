/*
 * Moves a window to the inbox when it shows a given invitation, and leaves it alone when it shows
 * something else. The helper decides whether the selection belongs to that membership, and the
 * model then looks for the inbox among the stored lists. A store that cannot be read leaves the
 * selection as it is.
 */
#include "app/shell/AppModel.h"

#include "core/store/Store.h"

namespace tf::app {

namespace {

bool showsInvitation(const Selection& shown, const QString& membershipID, const Store& store)
{
    switch (shown.kind()) {
    case Selection::Case::folderInvitation: return shown.text() == membershipID;
    case Selection::Case::list: break;
    case Selection::Case::smart:
    case Selection::Case::search: return false;
    }
    std::vector<MembershipRecord> memberships;
    try {
        memberships = store.myMemberships();
    } catch (const std::exception&) {
        return false;
    }
    for (const MembershipRecord& m : memberships) {
        // Both ids have to match: "m-home" does not count while "trip" is shown, though both
        // memberships are the user's.
        if (m.id == membershipID && m.listID == shown.text()) {
            return true;
        }
    }
    return false;
}

} // namespace

void AppModel::leaveSelection(const QString& ifShowing)
{
    if (!selection() || !showsInvitation(*selection(), ifShowing, *store_)) {
        return;
    }
    std::vector<ListRecord> lists;
    try {
        lists = store_->lists();
    } catch (const std::exception&) {
        return;
    }
    for (const ListRecord& list : lists) {
        if (list.isInbox) {
            setSelection(Selection::list(list.id));
            return;
        }
    }
}

} // namespace tf::app
