// The Account tab's actions: the addresses, the unblocking, the server, the
// picture and devices, the account's data and its deletion.

#include "app/settings/SettingsAccountTab.h"

#include "app/settings/AccountExport.h"
#include "app/settings/SettingsTabs.h"
#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "core/accounts/AccountRequests.h"
#include "core/accounts/ReportPrompt.h"
#include "core/model/records/BlockRecord.h"
#include "core/net/ApiError.h"
#include "core/net/HTTPTransport.h"
#include "core/net/PhoenixClient.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/Prompter.h"
#include "kit/desktop/OutsideLink.h"
#include "kit/desktop/Workspace.h"
#include "platform/error/TfError.h"

#include <algorithm>

namespace tf::app {
namespace {

const QString examplePlaceholder = QStringLiteral("you@example.com");
const QString codePlaceholder = QStringLiteral("123456");

// The server ends every session of an account it deletes, the channel
// this request went over included, so its answer can be lost on the way;
// then the server is asked once more, over plain HTTP.
bool lostWithTheChannel(const std::exception_ptr& failure)
{
    // Rethrowing is the way to learn what type an exception_ptr holds. The pointer must not be
    // null, so deleteWithCode tests it before calling here.
    try {
        std::rethrow_exception(failure);
    } catch (const PhoenixClient::ClientError& error) {
        // A ClientError of another kind gives false too, since an open channel means the failure
        // has some other cause.
        return error.kind() == PhoenixClient::ClientError::Kind::closed;
    } catch (...) {
        return false;
    }
}


} // namespace

// Asks with the account's own token, so a 401 says the session is gone and the account is taken as
// deleted. Another error status, a normal answer or no answer gives false, and deleteWithCode then
// reports the failure it already had. Server and token come by value because the coroutine still
// uses them after it has suspended.
QCoro::Task<bool> SettingsAccountTab::accountGone(QString server, QString token)
{
    HTTPTransport http{QUrl(server), token};
    try {
        QCoro::Task<JSONValue> call = http.request(QStringLiteral("GET"), QStringLiteral("/root"), JSONValue::object({}));
        co_await std::move(call);
    } catch (const ApiError& error) {
        co_return error.status() == 401;
    } catch (const TfError& error) {
        // No answer proves nothing about the account, so this is logged and falls through to
        // false.
        logDropped(QStringLiteral("account"), std::make_exception_ptr(error));
    }
    co_return false;
}

void SettingsAccountTab::addEmail()
{
    AppModel* model = controller_.model();
    const std::optional<QString> address =
        askForText(model->prompter(), tr("Add your email"),
                   tr("Keeps your lists, and lets you share them and use other devices. We'll email you a code."),
                   examplePlaceholder, QString());
    if (!address) {
        return;
    }
    // Nobody awaits the task: a QCoro task starts at once and runs on after its handle is dropped.
    // So it gets guarded pointers to the tab and model, which may go while it waits, and a shared
    // pointer that keeps the engine alive.
    static_cast<void>(confirmGuestAddress(QPointer<SettingsAccountTab>(this), QPointer<AppModel>(model),
                                          model->engineHandle(), *address));
}

QCoro::Task<void> SettingsAccountTab::confirmGuestAddress(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                                          std::shared_ptr<SyncEngine> engine, QString address)
{
    try {
        const EmailCode sent = co_await accounts::requestEmailCode(*engine, address);
        // The model may have gone during the request, and the prompter is reached through it.
        if (!model) {
            co_return;
        }
        const QString informative = sent.message.value_or(tr("We sent a code to ") + address + QLatin1Char('.'));
        // A code the server sent along is filled in already; otherwise the field starts empty and
        // shows the placeholder.
        const std::optional<QString> code = askForText(model->prompter(), tr("Enter the code from your email"),
                                                       informative, codePlaceholder, sent.devCode.value_or(QString()));
        if (!code) {
            co_return;
        }
        co_await accounts::addEmail(*engine, address, *code);
        if (model) {
            // A changed copy goes to keepMainAddress; the model's own account still holds the old
            // address here. Server, token and user stay as they were.
            Account saved = model->account();
            saved.email = address;
            co_await keepMainAddress(saved);
        }
        // The tab is tested apart from the model, as either can go without the other during the
        // awaits above.
        if (self) {
            self->closeWindow();
        }
    } catch (...) {
        report(model, std::current_exception());
    }
}

void SettingsAccountTab::addAccountEmail()
{
    AppModel* model = controller_.model();
    const std::optional<QString> address = askForText(
        model->prompter(), tr("Add an email"),
        tr("We'll send a link to it. Open the link to add the email to your account."), examplePlaceholder, QString());
    if (!address) {
        return;
    }
    static_cast<void>(sendAddressLink(QPointer<AppModel>(model), model->engineHandle(), *address));
}

// Takes no pointer to the tab because there is nothing to redraw yet: the address joins the
// account when its link is opened.
QCoro::Task<void> SettingsAccountTab::sendAddressLink(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine,
                                                      QString address)
{
    try {
        const std::optional<QString> link = co_await accounts::addAccountEmail(*engine, address);
        if (!model || !model->prompter()) {
            co_return;
        }
        kit::Prompt told;
        told.message = tr("Check your email");
        told.informative = tr("We sent a link to ") + address +
                           tr(". Open it to add the email to your account; it works for a day.");
        told.buttons = {tr("OK")};
        if (link) {
            told.buttons.append(tr("Open the Link"));
        }
        const kit::PromptAnswer answer = model->prompter()->ask(told);
        // Buttons are numbered from 0 in the order they were added, so 1 is "Open the Link". That
        // button exists when the server returned a link.
        if (!link || answer.button != 1) {
            co_return;
        }
        const QUrl url(model->account().server + *link, QUrl::StrictMode);
        if (url.isValid()) {
            kit::openOutsideLink(url, kit::Workspace::shared(), *model->prompter(), model->mainWindow());
        }
    } catch (...) {
        report(model, std::current_exception());
    }
}

void SettingsAccountTab::removeAccountEmail(const QString& address)
{
    AppModel* model = controller_.model();
    // The empty test comes first, so a missing address ends here without a question being asked.
    if (address.isEmpty() ||
        !confirm(model->prompter(), tr("Remove ") + address + QLatin1Char('?'),
                 tr("It won't sign you in any more, and invitations sent to it won't find you."), tr("Remove"))) {
        return;
    }
    static_cast<void>(removeAddress(QPointer<SettingsAccountTab>(this), QPointer<AppModel>(model),
                                    model->engineHandle(), address));
}

QCoro::Task<void> SettingsAccountTab::removeAddress(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                                    std::shared_ptr<SyncEngine> engine, QString address)
{
    try {
        co_await accounts::removeAccountEmail(*engine, address);
        // By now the server has removed the address whether or not the window is still there. A
        // closed window just skips reading the list again.
        if (onScreen(self)) {
            self->reloadEmails();
        }
    } catch (...) {
        report(model, std::current_exception());
    }
}

// The button knows the block's id, but the engine wants the whole record, so it is looked up in
// the store. An id that is no longer there does nothing.
void SettingsAccountTab::unblock(const QString& blockID)
{
    AppModel* model = controller_.model();
    if (!model || blockID.isEmpty()) {
        return;
    }
    std::vector<BlockRecord> blocks;
    try {
        blocks = model->store().blocks();
    } catch (const TfError&) {
        // A store that can't be read counts as having no blocks, so the search below finds nothing
        // and the press ends quietly.
        blocks.clear();
    }
    const auto found =
        std::find_if(blocks.begin(), blocks.end(), [&](const BlockRecord& block) { return block.id == blockID; });
    if (found == blocks.end()) {
        return;
    }
    // The record is passed by value, since the list it was found in ends with this method.
    static_cast<void>(removeBlock(QPointer<SettingsAccountTab>(this), QPointer<AppModel>(model),
                                  model->engineHandle(), *found));
}

QCoro::Task<void> SettingsAccountTab::removeBlock(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                                  std::shared_ptr<SyncEngine> engine, BlockRecord record)
{
    try {
        co_await engine->unblock(record);
        if (onScreen(self)) {
            self->reloadBlocked();
        }
    } catch (...) {
        // A failure leaves the list alone, so the person still stands there as blocked and can be
        // tried again.
        if (model && model->prompter()) {
            kit::Prompt failed;
            failed.message = ReportPrompt::failure(std::current_exception());
            failed.buttons = {tr("Done")};
            model->prompter()->ask(failed);
        }
    }
}

// The rest of the actions.

void SettingsAccountTab::closeWindow()
{
    if (SettingsTabs* window = controller_.window()) {
        window->close();
    }
}

void SettingsAccountTab::switchServer()
{
    if (!confirm(controller_.model()->prompter(), tr("Sign in to another server?"),
                 tr("This computer forgets your lists here (anything not synced yet is lost) and shows the sign-in "
                    "window, where you can enter your server."),
                 tr("Sign Out and Switch"))) {
        return;
    }
    closeWindow();
    // Signing out comes last, and nothing after it touches the tab. A hook that was not set is
    // skipped.
    if (hooks().signOut) {
        hooks().signOut();
    }
}

void SettingsAccountTab::changePicture()
{
    controller_.model()->pickPicture(controller_.window());
}

void SettingsAccountTab::showSecurity()
{
    if (hooks().showSecurity) {
        hooks().showSecurity(*controller_.model());
    }
}

void SettingsAccountTab::downloadBackup()
{
    if (hooks().downloadBackup) {
        hooks().downloadBackup(*controller_.model());
    }
}

void SettingsAccountTab::exportData()
{
    // The qualifier is needed: a bare exportData would find this method itself, which takes no
    // argument.
    app::exportData(*controller_.model());
}

void SettingsAccountTab::importData()
{
    if (hooks().importData) {
        hooks().importData(*controller_.model());
    }
}

void SettingsAccountTab::deleteAccount()
{
    AppModel* model = controller_.model();
    if (!confirm(model->prompter(), tr("Delete your account?"),
                 tr("Lists you share go to the longest-standing member; everything else is deleted. Export first if "
                    "you want a copy. This can't be undone."),
                 tr("Continue"))) {
        return;
    }
    static_cast<void>(
        deleteWithCode(QPointer<SettingsAccountTab>(this), QPointer<AppModel>(model), model->engineHandle()));
}

QCoro::Task<void> SettingsAccountTab::deleteWithCode(QPointer<SettingsAccountTab> self, QPointer<AppModel> model,
                                                     std::shared_ptr<SyncEngine> engine)
{
    try {
        // This just has a code mailed; nothing is deleted until that code is sent back below.
        const DeletionCode sent = co_await accounts::requestAccountDeletion(*engine);
        if (!model) {
            co_return;
        }
        const std::optional<QString> code =
            askForText(model->prompter(), tr("Enter the code from your email"),
                       tr("We sent a code to ") + sent.email + tr(". Entering it deletes your account."),
                       codePlaceholder, sent.devCode.value_or(QString()));
        if (!code) {
            co_return;
        }
        // Copied before the deletion, because accountGone needs the server and token afterwards,
        // when the model may be gone.
        const Account account = model->account();
        // The failure is carried out of the handler because C++ allows no co_await inside a catch
        // block, and accountGone has to be awaited.
        std::exception_ptr failure;
        try {
            co_await accounts::deleteAccount(*engine, *code);
        } catch (...) {
            failure = std::current_exception();
        }
        // The second question is asked when the channel closed, and not after other failures. A
        // wrong code, say, goes straight to the rethrow; a closed channel followed by a 401 counts
        // as deleted and carries on below.
        if (failure && !(lostWithTheChannel(failure) && co_await accountGone(account.server, account.token))) {
            std::rethrow_exception(failure);
        }
        if (self) {
            self->closeWindow();
        }
        // Runs even if the tab or model has gone meanwhile, since the account no longer exists on
        // the server.
        if (hooks().signOut) {
            hooks().signOut();
        }
    } catch (...) {
        // A failed deletion arrives here before the window was closed or the sign-out run, so the
        // user stays signed in.
        report(model, std::current_exception());
    }
}

} // namespace tf::app
