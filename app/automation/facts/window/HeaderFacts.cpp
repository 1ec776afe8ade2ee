/*
 * Measures the controls of the list's header: their heights, whether a click at their centre would
 * reach them, and how far down they sit. The overloads taking the controller collect the named
 * controls and hand them to those taking a window, which do the measuring in window coordinates. A
 * hidden control has height 0 in the heights but no key at all in the clicks and centres.
 */
#include "app/automation/facts/window/HeaderFacts.h"

#include "app/automation/facts/probes/FactGeometry.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/header/PresenceRow.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"
#include "app/window/MainWindowController.h"

#include <QMainWindow>

namespace tf::app::HeaderFacts {

namespace {

double shownHeight(const QWidget* view)
{
    return view && !view->isHidden() ? double(view->height()) : 0.0;
}

// Only the first avatar is measured; a missing or hidden row, or one without people, gives 0.
double firstAvatarHeight(const PresenceRow* people)
{
    if (!people || people->isHidden() || people->avatars().empty()) {
        return 0.0;
    }
    return shownHeight(people->avatars().front());
}

std::vector<Control> clickable(const TaskListViewController& tasks)
{
    return {{QStringLiteral("title"), tasks.titleLabel()}, {QStringLiteral("more"), tasks.menuButton()},
        {QStringLiteral("share"), tasks.shareButton()}};
}

// The hit widget is the deepest child at that point, so a click landing on a part inside the
// control counts as reaching it. Another view lying over the centre, or a centre outside the
// window, gives false.
bool reaches(QWidget& window, QWidget& view, const QPointF& centre)
{
    QWidget* hit = window.childAt(centre.toPoint());
    return hit && (hit == &view || view.isAncestorOf(hit));
}

} // namespace

QJsonObject headerHeights(const TaskListViewController& tasks)
{
    return QJsonObject{{QStringLiteral("share"), shownHeight(tasks.shareButton())},
        {QStringLiteral("more"), shownHeight(tasks.menuButton())},
        {QStringLiteral("avatar"), firstAvatarHeight(tasks.people())}};
}

QJsonObject headerClicks(QWidget* window, const std::vector<Control>& controls)
{
    if (!window || !FactGeometry::contentView(window)) {
        return {};
    }
    // The window's bars take the row above the layout area.
    const int topRowLimit = FactGeometry::contentLayoutRect(*window).top();
    QJsonObject out;
    for (const Control& control : controls) {
        // A control living in another window is left out, as its centre has no meaning in this
        // one's coordinates.
        if (!control.view || control.view->isHidden() || control.view->window() != window) {
            continue;
        }
        const QPointF centre = FactGeometry::centreInWindow(*control.view);
        // The limit itself belongs to the area below: with a limit of 40, a centre at 39.5 is in
        // the top row and one at 40 is not.
        out.insert(control.name, QJsonObject{{QStringLiteral("reaches"), reaches(*window, *control.view, centre)},
                                     {QStringLiteral("in_top_row"), centre.y() < topRowLimit}});
    }
    return out;
}

QJsonObject headerClicks(const MainWindowController& controller)
{
    if (!controller.tasks()) {
        return {};
    }
    return headerClicks(controller.window(), clickable(*controller.tasks()));
}

// Distances are counted from the top of the content view, downwards.
QJsonObject headerCenters(QWidget* window, const std::vector<Control>& controls)
{
    QWidget* content = FactGeometry::contentView(window);
    if (!content) {
        return {};
    }
    const double contentTop = content->mapTo(window, QPoint(0, 0)).y();
    QJsonObject out;
    for (const Control& control : controls) {
        if (!control.view || control.view->window() != window || !FactGeometry::shownInWindow(control.view)) {
            continue;
        }
        // Both values are in window coordinates, so whatever lies above the content cancels out: a
        // centre at 70 with the content starting at 40 gives 30.
        out.insert(control.name, FactGeometry::centreInWindow(*control.view).y() - contentTop);
    }
    return out;
}

QJsonObject headerCenters(const MainWindowController& controller)
{
    const TaskListViewController* tasks = controller.tasks();
    if (!tasks) {
        return {};
    }
    std::vector<Control> controls = clickable(*tasks);
    controls.push_back({QStringLiteral("people"), tasks->people()});
    // Without a detail card the entry holds null, which the measuring loop skips, so the key is
    // simply missing.
    controls.push_back({QStringLiteral("checkbox"), controller.detail() ? controller.detail()->check() : nullptr});
    return headerCenters(controller.window(), controls);
}

double listTitleTop(const MainWindowController& controller)
{
    QWidget* window = controller.window();
    QWidget* content = FactGeometry::contentView(window);
    const TaskListViewController* tasks = controller.tasks();
    // The title has to be in this very window before it is mapped, because mapTo needs an ancestor
    // of the widget as its target.
    if (!content || !tasks || !tasks->titleLabel() || tasks->titleLabel()->window() != window) {
        return 0.0;
    }
    // Negative when the title begins above the content's top edge. A title flush with that edge
    // gives 0, the same as no title at all.
    return double(tasks->titleLabel()->mapTo(window, QPoint(0, 0)).y() - content->mapTo(window, QPoint(0, 0)).y());
}

} // namespace tf::app::HeaderFacts
