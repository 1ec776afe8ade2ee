/*
 * Finds the invitation behind a membership id by searching the user's list memberships, then the
 * folder ones, and builds the prompt from the matching record, the store and the user's own id.
 */
#include "app/sharing/ReportPromptForInvitation.h"

#include "app/shell/AppModel.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"

#include <algorithm>

namespace tf::app {

std::optional<ReportPrompt> reportPrompt(const QString& membershipID, AppModel& model)
{
    Store& store = model.store();
    const QString me = model.account().userID;
    // Held in a named local because the iterator found below, and the record passed on from it,
    // point into this vector.
    const auto lists = present::orNeutral([&] { return store.myMemberships(); }, std::vector<MembershipRecord>());
    const auto list = std::find_if(lists.begin(), lists.end(), [&](const auto& m) { return m.id == membershipID; });
    if (list != lists.end()) {
        return ReportPrompt::listInvitation(*list, store, me);
    }
    const auto folders = present::orNeutral([&] { return store.myFolderMemberships(); }, std::vector<FolderMembershipRecord>());
    const auto folder = std::find_if(folders.begin(), folders.end(), [&](const auto& m) { return m.id == membershipID; });
    if (folder != folders.end()) {
        return ReportPrompt::folderInvitation(*folder, store, me);
    }
    return std::nullopt;
}

} // namespace tf::app
