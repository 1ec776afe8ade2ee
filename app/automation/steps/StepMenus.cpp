/*
 * Reads and runs the items of a menu that a step has filled, without popping it up. Call
 * aboutToShow first, since items get their titles and state then. perform and enabled choose the
 * responder through the same lookup, so they agree on whether an item would run.
 */
#include "app/automation/steps/StepMenus.h"

#include "app/automation/ScriptDriver.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/sharing/ClosureMenuItem.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Responder.h"

#include <QAction>
#include <QMenu>

namespace tf::app::StepMenus {

namespace {

// The owner comes before the router, so a pane answers for its own menu wherever the focus is. An
// item without a selector has nothing to route and gets null.
kit::Responder* targetOf(QAction* item, kit::Responder* owner, kit::ActionRouter* router, QWidget* window)
{
    const QString selector = kit::ActionRouter::selector(item);
    if (selector.isEmpty()) {
        return nullptr;
    }
    if (owner && owner->handles(selector)) {
        return owner;
    }
    return router ? router->target(selector, window) : nullptr;
}

} // namespace

void aboutToShow(QMenu& menu)
{
    // Only the signal is sent; nothing appears on screen and no popup has to be closed afterwards.
    emit menu.aboutToShow();
}

QStringList titles(const QMenu& menu)
{
    return ScriptFinders::menuTitles(ScriptDriver::nonSeparatorItems(menu.actions()));
}

bool enabled(QAction* item, kit::Responder* owner, kit::ActionRouter* router, QWidget* window)
{
    if (!item || item->isSeparator()) {
        return false;
    }
    // A closure item has no responder to ask, so its own enabled flag decides.
    if (qobject_cast<ClosureMenuItem*>(item)) {
        return item->isEnabled();
    }
    kit::Responder* target = targetOf(item, owner, router, window);
    return target && target->validate(item);
}

bool perform(QAction* item, kit::Responder* owner, kit::ActionRouter* router, QWidget* window)
{
    if (!item || item->isSeparator()) {
        return false;
    }
    if (auto* closure = qobject_cast<ClosureMenuItem*>(item)) {
        if (!closure->isEnabled()) {
            return false;
        }
        closure->fire();
        return true;
    }
    kit::Responder* target = targetOf(item, owner, router, window);
    // Asked at the moment of running, so an item that has become invalid is refused even if it was
    // offered before.
    if (!target || !target->validate(item)) {
        return false;
    }
    // The item goes along as the sender, so that the responder can read what it carries, such as
    // its represented object.
    target->perform(kit::ActionRouter::selector(item), item);
    return true;
}

} // namespace tf::app::StepMenus
