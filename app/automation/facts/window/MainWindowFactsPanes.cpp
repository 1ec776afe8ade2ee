/*
 * Reports the sidebar's rows and the activity feed, both as they stand now and as earlier steps
 * recorded them in RunRecords. addSidebarFacts probes the live rows and adds the recorded menu.
 * addActivityFacts describes the popover, its bell button and the window torn off from it, using
 * popoverFeed to reach the feed inside the popover.
 */
#include "app/automation/facts/window/MainWindowFacts.h"

#include "app/automation/facts/window/ActivityWindowFacts.h"
#include "app/automation/RunRecords.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/probes/RowVisibility.h"
#include "app/automation/facts/window/SidebarHoverFacts.h"
#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityViewController.h"
#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/window/MainWindowController.h"
#include "kit/actions/Popover.h"

#include <QJsonArray>
#include <QToolButton>

namespace tf::app {

namespace {

// Null when there is no popover or when its content is something other than an activity feed;
// callers then fall back to 0 rows or to -1.
ActivityViewController* popoverFeed(const MainWindowController& controller)
{
    const kit::Popover* popover = controller.activityPopover();
    return popover ? qobject_cast<ActivityViewController*>(popover->content()) : nullptr;
}

bool detached(const MainWindowController& controller)
{
    const QWidget* window = controller.activityWindow();
    // A window that exists but was closed or hidden does not count as detached.
    return window && window->isVisible();
}

// What the controller answers for a popover that is not the activity one.
bool othersDetach(const MainWindowController& controller)
{
    const kit::Popover other;
    return controller.popoverShouldDetach(other);
}

QJsonObject activity(const MainWindowController& controller)
{
    const kit::Popover* popover = controller.activityPopover();
    const ActivityViewController* feed = popoverFeed(controller);
    const QToolButton* bell = controller.activityButton();
    // Each value falls back by itself, so a missing popover does not blank the bell. An unset
    // "symbol" property reads as an empty text. "detaches" asks about the popover even while it is
    // closed.
    return QJsonObject{{QStringLiteral("shown"), popover && popover->isShown()},
        {QStringLiteral("detached"), detached(controller)},
        {QStringLiteral("rows"), feed ? feed->table()->rowCount() : 0},
        {QStringLiteral("bell"), bell ? bell->property("symbol").toString() : QString()},
        {QStringLiteral("detaches"), popover && controller.popoverShouldDetach(*popover)},
        {QStringLiteral("others_detach"), othersDetach(controller)}};
}

QJsonArray counts(const QList<int>& list)
{
    QJsonArray out;
    for (const int count : list) {
        out.append(count);
    }
    return out;
}

} // namespace

namespace MainWindowFacts {

void addSidebarFacts(MainWindowController& controller, QJsonObject& facts)
{
    // The probe runs once for each of its two lists.
    facts.insert(QStringLiteral("sidebar_in_view"),
        QJsonArray::fromStringList(sidebarRowVisibility(*controller.sidebar()).cellsInView));
    facts.insert(QStringLiteral("sidebar_undrawn"),
        QJsonArray::fromStringList(sidebarRowVisibility(*controller.sidebar()).undrawn));
    facts.insert(QStringLiteral("sidebar_hover"), sidebarHoverFacts(controller.sidebar()->outline()));
    facts.insert(QStringLiteral("sidebar_menu"), QJsonArray::fromStringList(RunRecords::sidebarMenu()));
}

void addActivityFacts(MainWindowController& controller, QJsonObject& facts)
{
    facts.insert(QStringLiteral("activity"), activity(controller));
    const ActivityViewController* feed = popoverFeed(controller);
    // 0 is a real inset, a title at the very top, so -1 stands for no feed.
    facts.insert(QStringLiteral("activity_popover_title_top"), feed ? LayoutProbes::titleInset(*feed) : -1.0);
    // This describes the window the steps recorded, whereas "detached" above looks at the
    // controller's current one. The two can differ if nothing recorded the window.
    facts.insert(QStringLiteral("activity_window"), activityWindowFacts(RunRecords::detachedActivityWindow()));
    facts.insert(QStringLiteral("activity_rows_seen"), counts(RunRecords::activityRowsSeen()));
    facts.insert(QStringLiteral("report_menu"), QJsonArray::fromStringList(RunRecords::reportMenu()));
}

} // namespace MainWindowFacts
} // namespace tf::app
