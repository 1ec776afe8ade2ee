/*
 * Joins through an invite link, then selects the joined list or, for a folder, the first of its
 * lists that the store returns. A failure is shown if there is a prompter.
 */
#include "app/shell/AppModel.h"

#include "app/shell/ShowError.h"
#include "core/accounts/InviteLinkRequests.h"
#include "core/model/values/InviteTarget.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf::app {

QCoro::Task<void> AppModel::join(QString inviteLink)
{
    // The coroutine holds the engine strongly and the model only through a guarded pointer, so
    // closing the window mid-join does not pull the engine away.
    return joinThrough(QPointer<AppModel>(this), engine_, std::move(inviteLink));
}

QCoro::Task<void> AppModel::joinThrough(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine, QString link)
{
    std::optional<InviteTarget> joined;
    std::exception_ptr failure;
    try {
        joined = co_await accounts::join(*engine, std::move(link));
    } catch (...) {
        failure = std::current_exception();
    }
    // The model may have gone during the await, so this comes before either outcome touches it.
    if (!model) {
        co_return;
    }
    if (failure) {
        if (model->sources_.prompter) {
            showError(failure, *model->sources_.prompter,
                model->sources_.mainWindow ? model->sources_.mainWindow() : nullptr);
        }
        co_return;
    }
    if (!joined->isFolder()) {
        model->setSelection(Selection::list(joined->id));
        co_return;
    }
    std::vector<ListRecord> lists;
    try {
        lists = model->store().lists();
    } catch (...) {
        // The folder is joined; without its lists the window stays put.
        co_return;
    }
    // If no list belongs to the folder yet, the selection stays as it was.
    for (const ListRecord& list : lists) {
        if (list.sharedFolderID == joined->id) {
            model->setSelection(Selection::list(list.id));
            co_return;
        }
    }
}

} // namespace tf::app
