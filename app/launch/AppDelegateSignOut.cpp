/*
 * Asks before a sign-out, then runs it as two coroutines: one tells the server, the other closes
 * the windows, shuts the models down, removes the local home and brings back the sign-in window.
 * signOut asks and hands over to performSignOut, which starts both without waiting;
 * signOutFinished is where a caller can wait for them. signingOut_ stays true from the start until
 * the local part is nearly through, so a second call in between does nothing.
 */
#include "app/launch/AppDelegate.h"

#include "app/history/HistoryWindowController.h"
#include "app/window/MainWindowController.h"
#include "core/model/records/UserRecord.h"
#include "core/net/EmailAuth.h"
#include "core/store/Store.h"
#include "kit/actions/Prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QWidget>

namespace tf::app {

QString AppDelegate::signOutMessage(bool guest)
{
    return guest ? tr("Sign out and lose everything?") : tr("Sign out?");
}

QString AppDelegate::signOutInformative(bool guest)
{
    return guest ? tr("This account has no email, so there's no way back into it. Add your email in Settings "
                      "first to keep your lists.")
                 : tr("Changes that haven't synced yet are lost, and this computer forgets your lists until you sign "
                      "in again.");
}

void AppDelegate::signOut()
{
    bool guest = false;
    if (model_) {
        try {
            // A missing user record leaves guest false too: the stronger words need a record that
            // says guest.
            const std::optional<UserRecord> me = model_->store().me();
            guest = me && me->isGuest();
        } catch (const TfError&) {
            // Unreadable: the ordinary words are the careful default.
            guest = false;
        }
    }
    if (!setup_.prompter) {
        return;
    }
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::confirm;
    prompt.style = kit::Prompt::Style::warning;
    prompt.message = signOutMessage(guest);
    prompt.informative = signOutInformative(guest);
    prompt.buttons = {tr("Sign Out"), tr("Cancel")};
    // Buttons count in the order given above: 0 is Sign Out, and any other answer leaves the
    // session as it is.
    if (setup_.prompter->ask(prompt).button == 0) {
        performSignOut();
    }
}

void AppDelegate::performSignOut()
{
    if (signingOut_) {
        return;
    }
    signingOut_ = true;
    clearHandoff();
    if (setup_.hooks.signedOut) {
        setup_.hooks.signedOut();
    }
    // The history windows show the old account's entries: they close, and
    // the fetched entries are forgotten with them.
    HistoryWindowController::closeAll();
    // Without a model the account comes from failedAccount_, so the server can be told even when
    // no session is open.
    const std::optional<Account> account = model_ ? std::optional(model_->account()) : failedAccount_;
    if (account) {
        // Taken now: the token's item goes with the home below, and the
        // request does not wait for that.
        if (const std::optional<QUrl> base = Account::serverURL(account->server)) {
            serverSignOutTask_.emplace(serverSignOut(*base, account->token));
        }
    }
    failedAccount_.reset();
    // A QCoro task starts at once and runs to its first real wait, so windows may already be
    // closing when this returns.
    signOutTask_.emplace(localSignOut());
}

// Both values are taken by copy, because the coroutine can outlive the local account they come
// from.
QCoro::Task<void> AppDelegate::serverSignOut(QUrl base, QString token)
{
    try {
        co_await EmailAuth::signOut(base, token);
    } catch (const TfError& error) {
        // Offline or already signed out: the local sign-out went on anyway.
        qInfo("sign-out: the server was not told: %s", error.what());
    }
}

QCoro::Task<void> AppDelegate::localSignOut()
{
    QPointer<AppDelegate> self(this);
    // Watches the store without keeping it alive. With no model it is empty and counts as expired,
    // so the wait below ends at once.
    std::weak_ptr<Store> store = model_ ? model_->storeHandle() : std::weak_ptr<Store>();
    std::vector<OtherWindow> others = std::move(otherWindows_);
    otherWindows_.clear();
    for (OtherWindow& other : others) {
        other.controller->window()->removeEventFilter(this);
        other.controller->window()->close();
        co_await other.model->shutdown();
    }
    co_await closeDetailWindows();
    if (!self) {
        co_return;
    }
    if (model_) {
        co_await model_->shutdown();
    }
    if (!self) {
        co_return;
    }
    if (mainWindow_ && mainWindow_->window()) {
        mainWindow_->window()->close();
    }
    mainWindow_.reset();
    others.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->windowTitle().isEmpty()) {
            window->close();
        }
    }
    // Let go before the wait: a model still held here could keep the store from ever expiring.
    model_.reset();
    // A push still running holds the engine and with it the database: the
    // file goes only once the last holder let go.
    while (!store.expired()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    if (!self) {
        co_return;
    }
    co_await removeAppHome(*setup_.secrets);
    if (!self) {
        co_return;
    }
    co_await handoffCleared();
    if (!self) {
        co_return;
    }
    // Cleared before the signal, so a listener to signedOut finds the sign-in window up and a new
    // sign-out allowed.
    signingOut_ = false;
    showSignIn();
    emit signedOut();
}

QCoro::Task<void> AppDelegate::signOutFinished()
{
    QPointer<AppDelegate> self(this);
    if (signOutTask_) {
        co_await *signOutTask_;
    }
    // The delegate may go during the first wait, so self is checked before its member is read.
    if (self && serverSignOutTask_) {
        co_await *serverSignOutTask_;
    }
}

} // namespace tf::app
