/*
 * Reports the When popover as a JSON object read from its live widgets. The visible day cells are
 * gathered once, then filtered for the due days and for today, so both lists and the day count
 * speak of the same cells.
 */
#include "app/automation/facts/DuePopoverFacts.h"

#include "app/due/DayCell.h"
#include "app/due/DueDatePopover.h"
#include "app/due/MonthGrid.h"
#include "app/due/WhenRow.h"
#include "kit/actions/Popover.h"

#include <QAbstractButton>
#include <QJsonArray>

namespace tf::app {

namespace {

QList<const DayCell*> visibleDays(const DueDatePopover& due)
{
    QList<const DayCell*> out;
    if (!due.month()) {
        return out;
    }
    for (const DayCell* cell : due.month()->days()) {
        // isHidden looks at the cell's own state, so a cell the grid has put away is left out,
        // whether or not the window is on screen.
        if (!cell->isHidden()) {
            out << cell;
        }
    }
    return out;
}

// The test comes in as a pointer to a member function, so one loop serves both lists; no match
// gives an empty array.
QJsonArray days(const QList<const DayCell*>& cells, bool (DayCell::*marked)() const)
{
    QJsonArray out;
    for (const DayCell* cell : cells) {
        if ((cell->*marked)()) {
            out.append(cell->day());
        }
    }
    return out;
}

QJsonArray shortcutTitles(const DueDatePopover& due)
{
    QJsonArray out;
    for (const QWidget* pill : due.shortcuts()) {
        const auto* button = qobject_cast<const QAbstractButton*>(pill);
        // A pill that is no button still gets an entry, which keeps the titles in step with the
        // shortcuts.
        out.append(button ? button->text() : QString());
    }
    return out;
}

} // namespace

QJsonValue duePopoverFacts(MainWindowController&)
{
    return DuePopoverFacts::of(DueDatePopover::shown());
}

QJsonObject DuePopoverFacts::of(const kit::Popover* popover)
{
    // No popover, one not shown and one with other content all end as null here.
    const auto* due = popover && popover->isShown() ? qobject_cast<const DueDatePopover*>(popover->content()) : nullptr;
    if (!due) {
        return QJsonObject{{QStringLiteral("open"), false}};
    }
    const QList<const DayCell*> cells = visibleDays(*due);
    return QJsonObject{
        {QStringLiteral("open"), true},
        {QStringLiteral("width"), double(due->QWidget::width())},
        {QStringLiteral("height"), double(due->height())},
        {QStringLiteral("due_days"), days(cells, &DayCell::isDue)},
        {QStringLiteral("today_days"), days(cells, &DayCell::isToday)},
        {QStringLiteral("days"), int(cells.size())},
        {QStringLiteral("repeat"), due->repeatValue()},
        {QStringLiteral("remind"), due->remindRow() ? due->remindRow()->value() : QString()},
        {QStringLiteral("shortcuts"), shortcutTitles(*due)},
    };
}

} // namespace tf::app
