/*
 * Reports where the activity window draws its title line and its first row. The feed is looked up
 * from the window, pending layout is applied, and then each view's rectangle is mapped into the
 * window and turned bottom up.
 */
#include "app/automation/facts/window/ActivityWindowFacts.h"

#include "app/automation/steps/ActivitySteps.h"
#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityText.h"
#include "app/settings/ActivityViewController.h"
#include "kit/drawing/BottomUp.h"

#include <QJsonArray>
#include <QLayout>

namespace tf::app {

namespace {

QJsonArray rectangle(const QRectF& r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// A view's bounds in the window, bottom up.
QJsonArray inWindow(const QWidget* view, const QWidget& window)
{
    const QRect top = QRect(view->mapTo(&window, QPoint(0, 0)), view->size());
    const kit::BottomUp upward(QRectF(QPointF(0, 0), QSizeF(window.size())));
    // The lower edge is what gets turned, since it is the origin of a bottom-up rectangle: in a
    // window 600 high, a view at 20 from the top and 30 high ends at 50 and reads y 550.
    return rectangle(QRectF(top.x(), upward.y(top.y() + top.height()), top.width(), top.height()));
}

} // namespace

QJsonObject activityWindowFacts(QWidget* window)
{
    ActivityViewController* feed = window ? ActivitySteps::feedOf(window) : nullptr;
    if (!feed) {
        return {};
    }
    // A layout still waiting for its event would leave old positions to be measured.
    if (QLayout* layout = window->layout()) {
        layout->activate();
    }
    // An empty feed has no row view to ask for; its first row then reads as four zeros.
    QWidget* firstRow = feed->table()->rowCount() > 0 ? feed->table()->rowView(0) : nullptr;
    return QJsonObject{
        {QStringLiteral("title_bar_bottom"), double(window->height())},
        {QStringLiteral("close"), rectangle(QRectF())},
        {QStringLiteral("first_line"), inWindow(feed->titleLabel(), *window)},
        {QStringLiteral("first_row"), firstRow ? inWindow(firstRow, *window) : rectangle(QRectF())},
        {QStringLiteral("first_line_text"), feed->titleLabel()->text()},
    };
}

} // namespace tf::app
