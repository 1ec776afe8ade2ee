/*
 * Reads the state of the window, its toolbar, sync icon, toast and pasteboard into one JSON
 * object, and joins it with what the other areas add. mainWindowFacts calls the one-argument
 * mainWindowFactsApart, which reads the stored to-dos and hands them to the two-argument form;
 * that runs the area functions over one shared object. The ids travel beside that object as a map
 * until mainWindowFacts folds them in. The helpers take a missing view as a neutral value, so that
 * a key stays in the result even when its view is absent.
 */
#include "app/automation/facts/window/MainWindowFacts.h"

#include "app/automation/facts/window/EditingPlace.h"
#include "app/automation/facts/window/StoredTasks.h"
#include "app/automation/facts/probes/FactGeometry.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/TaskLinks.h"
#include "app/window/MainWindowController.h"
#include "app/window/SyncStatusIcon.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/AppPasteboard.h"

#include <QApplication>
#include <QJsonArray>
#include <QMainWindow>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <utility>

namespace tf::app {

namespace {

double widthOf(const QWidget* view)
{
    return view ? double(view->width()) : 0.0;
}

// Gives the actions' object names in the bar's own order. A null bar gives an empty list, which is
// how addWindowFacts reports a controller without a window.
QJsonArray toolbarItems(const QToolBar* toolbar, bool visibleOnly)
{
    QJsonArray out;
    if (!toolbar) {
        return out;
    }
    for (QAction* action : toolbar->actions()) {
        // An item the bar has no room for is hidden into its overflow menu.
        const QWidget* view = toolbar->widgetForAction(action);
        // Visibility is asked relative to the bar, so an item counts even while the bar's window
        // is not on screen; an item hidden in the bar itself does not.
        if (!visibleOnly || (action->isVisible() && view && view->isVisibleTo(toolbar))) {
            out.append(action->objectName());
        }
    }
    return out;
}

// mapTo needs the window to be an ancestor of the view, so callers check that first. A view at x
// 20 that is 200 wide gives 220.
double rightEdgeInWindow(const QWidget& view, const QWidget& window)
{
    return view.mapTo(&window, QPoint(0, 0)).x() + double(view.width());
}

bool navigationInSidebar(const MainWindowController& controller)
{
    const QWidget* window = controller.window();
    const QWidget* sidebar = controller.sidebar();
    const QWidget* forward = controller.forwardButton();
    // The two window() comparisons keep the precondition of mapTo: a pane or button that lives in
    // some other window has no place in this one.
    if (controller.split().isCollapsed(MainWindowController::sidebarPane) || !window || !sidebar || !forward
        || sidebar->window() != window || forward->window() != window) {
        return false;
    }
    // Equal edges count as inside. A sidebar ending at 240 holds a Forward button ending at 232 or
    // 240, but not one ending at 250. The Back button is not measured.
    return rightEdgeInWindow(*sidebar, *window) >= rightEdgeInWindow(*forward, *window);
}

QJsonArray syncStatuses()
{
    QJsonArray out;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (const MainWindowController* controller = MainWindowController::of(window)) {
            // A main window without an icon still adds an empty text, so the list's length is the
            // number of main windows found. Their order is whatever topLevelWidgets gives.
            out.append(controller->statusIcon() ? controller->statusIcon()->text() : QString());
        }
    }
    return out;
}

// Whether the toolbar item that holds the status symbol draws a border.
bool statusItemBordered(const MainWindowController& controller)
{
    const QToolBar* toolbar = controller.toolbar();
    if (!toolbar) {
        return false;
    }
    for (QAction* action : toolbar->actions()) {
        if (toolbar->widgetForAction(action) == controller.statusIcon()) {
            const auto* button = qobject_cast<const QToolButton*>(controller.statusIcon());
            // An auto-raise button draws no frame at rest, so it counts as borderless, as does an
            // item whose widget is no tool button.
            return button && !button->autoRaise();
        }
    }
    // An icon placed outside the bar, for example in the sidebar, matches no action and ends here.
    return false;
}

// Both returns carry the same five keys, so a reader need not test for a missing icon. "visible"
// follows the fade and not the widget's hidden flag: alpha 0.5 is not shown, anything above it is.
QJsonObject syncIcon(const MainWindowController& controller)
{
    const SyncStatusIcon* icon = controller.statusIcon();
    if (!icon) {
        return QJsonObject{{QStringLiteral("text"), QString()}, {QStringLiteral("symbol"), QString()},
            {QStringLiteral("tooltip"), QString()}, {QStringLiteral("visible"), false},
            {QStringLiteral("bordered"), false}};
    }
    return QJsonObject{{QStringLiteral("text"), icon->text()}, {QStringLiteral("symbol"), icon->symbol()},
        {QStringLiteral("tooltip"), icon->toolTip()}, {QStringLiteral("visible"), icon->alpha() > 0.5},
        {QStringLiteral("bordered"), statusItemBordered(controller)}};
}

QString toastText(const MainWindowController& controller)
{
    const ToastView* toast = controller.toast();
    // The hidden check matters because a toast keeps its last message after it is hidden.
    return toast && !toast->isHidden() ? toast->message() : QString();
}

QJsonObject pasteboardFacts()
{
    const kit::AppPasteboard& pasteboard = ProgramPasteboard::shared();
    const QMimeData* contents = pasteboard.contents();
    QString url;
    // hasUrls only tells that the format is present; the list itself may be empty, and constFirst
    // must not be called on an empty list.
    if (contents && contents->hasUrls() && !contents->urls().isEmpty()) {
        url = contents->urls().constFirst().toString();
    }
    return QJsonObject{{QStringLiteral("string"), pasteboard.text().value_or(QString())}, {QStringLiteral("url"), url},
        {QStringLiteral("url_name"), QString::fromUtf8(pasteboard.data(TaskLinks::urlNameType))}};
}

} // namespace

namespace MainWindowFacts {

void addWindowFacts(MainWindowController& controller, QJsonObject& facts)
{
    facts.insert(QStringLiteral("window_width"), widthOf(controller.window()));
    facts.insert(QStringLiteral("sidebar_width"), widthOf(controller.sidebar()));
    facts.insert(QStringLiteral("detail_width"), widthOf(controller.detail()));
    // The bar is asked for only when there is a window, and both toolbar facts share the result.
    const QToolBar* toolbar = controller.window() ? controller.toolbar() : nullptr;
    facts.insert(QStringLiteral("toolbar"), toolbarItems(toolbar, false));
    facts.insert(QStringLiteral("toolbar_visible"), toolbarItems(toolbar, true));
    facts.insert(QStringLiteral("nav_in_sidebar"), navigationInSidebar(controller));
    facts.insert(QStringLiteral("nav_shown"),
        FactGeometry::inWindow(controller.forwardButton()) && FactGeometry::inWindow(controller.backButton()));
    facts.insert(QStringLiteral("editing"), editingPlace(controller));
    facts.insert(QStringLiteral("font_choice"), controller.model().palette().appearance.fontChoice);
    facts.insert(QStringLiteral("sync_statuses"), syncStatuses());
    facts.insert(QStringLiteral("sync_icon"), syncIcon(controller));
    facts.insert(QStringLiteral("toast"), toastText(controller));
    facts.insert(QStringLiteral("pasteboard"), pasteboardFacts());
}

} // namespace MainWindowFacts

MainWindowFactsApart mainWindowFactsApart(MainWindowController& controller)
{
    return mainWindowFactsApart(controller, StoredTasks::readAll(controller.model()));
}

MainWindowFactsApart mainWindowFactsApart(MainWindowController& controller, const StoredTasks& stored)
{
    MainWindowFactsApart facts;
    // The areas write into one object, where inserting a key twice replaces the first value
    // without notice, so an area must use keys no other area uses.
    MainWindowFacts::addWindowFacts(controller, facts.keys);
    MainWindowFacts::addHeaderFacts(controller, facts.keys);
    MainWindowFacts::addAddBarFacts(controller, facts.keys);
    MainWindowFacts::addSidebarFacts(controller, facts.keys);
    MainWindowFacts::addActivityFacts(controller, facts.keys);
    MainWindowFacts::addStoreFacts(controller, facts.keys);
    facts.ids = MainWindowFacts::taskIDs(stored);
    MainWindowFacts::addRecordFacts(facts.keys);
    return facts;
}

QJsonObject mainWindowFacts(MainWindowController& controller)
{
    MainWindowFactsApart facts = mainWindowFactsApart(controller);
    facts.keys.insert(QStringLiteral("ids"), FactMaps::textObject(facts.ids));
    // A member of a local is not moved on return by itself; without std::move the object would be
    // copied.
    return std::move(facts.keys);
}

} // namespace tf::app
