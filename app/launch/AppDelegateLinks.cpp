/*
 * Turns links and search results handed to the program into steps in the running session. Links
 * that come before launch wait in pendingLinks_; later ones are read one by one and go to the
 * sign-in, the model, the main window or a hook.
 */
#include "app/launch/AppDelegate.h"

#include "app/launch/IncomingLink.h"
#include "app/signin/WebSignInHandOver.h"
#include "app/window/MainWindowController.h"
#include "core/model/records/TaskRecord.h"
#include "core/store/Store.h"

#include <QApplication>
#include <QUrl>

namespace tf::app {

void AppDelegate::openLinks(const QStringList& links)
{
    if (!launched_) {
        pendingLinks_ += links;
        return;
    }
    for (const QString& link : links) {
        openLink(link);
    }
}

// The waiting sign-in is asked first, since the check after it drops links while signInWindow_ is
// set.
void AppDelegate::openLink(const QString& text)
{
    // Only a sign-in that waits for its callback takes one.
    if (WebSignInHandOver::deliver(QUrl(text))) {
        return;
    }
    // Signed out, signing in or out: dropped, not kept for later.
    if (!model_ || !mainWindow_ || signInWindow_ || signingOut_) {
        return;
    }
    const IncomingLink link = IncomingLink::read(text);
    switch (link.form) {
    case IncomingLink::Form::join:
        // A page or another program must not make the user join unasked.
        mainWindow_->showWindow();
        mainWindow_->joinWithLink(link.value);
        return;
    case IncomingLink::Form::list:
        // The selection is set before the window is shown. The id was already checked by
        // IncomingLink::read.
        model_->setSelection(Selection::list(link.value));
        mainWindow_->showWindow();
        return;
    case IncomingLink::Form::task:
        if (setup_.hooks.openTaskLinks) {
            setup_.hooks.openTaskLinks(link.value, *mainWindow_);
        }
        return;
    case IncomingLink::Form::other:
        return;
    }
}

// Returns true only if the to-do was found and selected. A malformed id, a failed fetch and an
// absent record all give false and leave the selection alone.
bool AppDelegate::continueUserActivity(const QString& taskID)
{
    if (!model_ || !IncomingLink::isWellFormedID(taskID)) {
        return false;
    }
    std::optional<TaskRecord> task;
    try {
        task = model_->store().fetch<TaskRecord>(taskID);
    } catch (...) {
        return false;
    }
    if (!task) {
        return false;
    }
    model_->setSelection(Selection::list(task->listID));
    model_->setSelectedTaskIDs({task->id});
    // Without a main window the selection still changes and the result is still true.
    if (mainWindow_) {
        mainWindow_->showWindow();
    }
    return true;
}

} // namespace tf::app
