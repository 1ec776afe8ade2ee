/*
 * Makes the labels and cells once, lays them out, and turns clicks and keys into calls to the
 * owner. Day keys are compared as text, which orders them by date because year, month and day
 * stand in that order at fixed widths. A move into another month depends on the owner: onBrowse is
 * expected to call show(), which refills the cells before the target is looked up.
 */
#include "app/due/MonthGrid.h"

#include "app/due/DayCell.h"
#include "app/due/DueAccessibility.h"
#include "core/present/When.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace tf::app {

namespace {

// The last two characters of a day key as a number, or `fallback`.
int dayOfMonth(const QString& day, int fallback)
{
    // "2026-03-18" gives 18; an ending that is no number, or is 00, gives the fallback.
    bool ok = false;
    const int n = day.right(2).toInt(&ok, 10);
    return ok && n > 0 ? n : fallback;
}

} // namespace

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent)
{
    installDueAccessibility();
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        initials_.append(label);
    }
    for (int i = 0; i < cellCount; ++i) {
        auto* cell = new DayCell(this);
        // Captures the cell rather than its day, since the day changes with each refill and has to
        // be read at the click.
        connect(cell, &DayCell::clicked, this, [this, cell] { picked(cell); });
        days_.append(cell);
    }
    setFixedHeight(heightFor(weekCount_));
    place();
}

void MonthGrid::setFirstWeekday(int weekday)
{
    // Only stored: initials and days follow at the next show().
    firstWeekday_ = weekday >= 1 && weekday <= 7 ? weekday : 2;
}

QSize MonthGrid::sizeHint() const
{
    return {7 * 34, heightFor(weekCount_)};
}

QSize MonthGrid::minimumSizeHint() const
{
    return {7 * 24, heightFor(weekCount_)};
}

void MonthGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void MonthGrid::place()
{
    const double w = width() / 7.0;
    // Edges rounded from the exact column lines, so the columns tile the width.
    const auto edge = [w](int column) { return int(std::lround(column * w)); };
    // At width 240 the edges fall at 0, 34, 69, 103 and so on, giving columns 34 or 35 wide
    // without gaps.
    for (int i = 0; i < 7; ++i) {
        initials_[i]->setGeometry(edge(i), labelTop, edge(i + 1) - edge(i), labelHeight);
    }
    for (int i = 0; i < cellCount; ++i) {
        const int column = i % 7;
        days_[i]->setGeometry(edge(column), (i / 7) * rowHeight + headerHeight, edge(column + 1) - edge(column), rowHeight);
        days_[i]->setHidden(i >= weekCount_ * 7);
    }
}

void MonthGrid::picked(DayCell* cell)
{
    // Checked here too because click() called from code can reach a hidden cell.
    if (cell->isHidden() || cell->isPast() || !onPick) {
        return;
    }
    onPick(cell->day());
}

QString MonthGrid::sameDay(const QString& day, int months)
{
    // For 2026-01-31 and one month, target is 2026-02-01 and last is 2026-02-28, so the day is cut
    // from 31 to 28.
    const QString target = When::month(day, months);
    const QString last = When::shift(When::month(target, 1), -1);
    const int d = std::min(dayOfMonth(day, 1), dayOfMonth(last, 28));
    return target.left(8) + QString::asprintf("%02d", d);
}

bool MonthGrid::moveFocus(const QString& day, int key, bool shift)
{
    QString target;
    switch (key) {
    case Qt::Key_Left: target = When::shift(day, -1); break;
    case Qt::Key_Right: target = When::shift(day, 1); break;
    case Qt::Key_Up: target = When::shift(day, -7); break;
    case Qt::Key_Down: target = When::shift(day, 7); break;
    case Qt::Key_PageUp: target = sameDay(day, shift ? -12 : -1); break;
    case Qt::Key_PageDown: target = sameDay(day, shift ? 12 : 1); break;
    default: return false;
    }
    // A past day cannot take the focus: stop at the earliest day instead of
    // browsing to a month where the focused cell would be disabled under it.
    if (earliest_ && target < *earliest_) {
        target = *earliest_;
    }
    if (target.left(7) != shownMonth_.left(7) && onBrowse) {
        onBrowse(When::month(target, 0));
    }
    // Hidden cells carry days as well, so a match on the day alone is not enough.
    const auto cell = std::find_if(days_.begin(), days_.end(),
        [&target](DayCell* c) { return c->day() == target && !c->isHidden(); });
    if (cell != days_.end() && window()->isVisible()) {
        (*cell)->setFocus(Qt::OtherFocusReason);
    }
    // True says the key was a move, even if no cell could take the focus.
    return true;
}

} // namespace tf::app
