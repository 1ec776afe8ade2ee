/*
 * One day of the month grid, drawn and driven as a button. The grid hands over the day's marks and
 * the palette through fill, and these decide whether the cell is enabled, whether Tab reaches it,
 * and how it is painted. Keys go to the grid first, which may move the focus to another day; what
 * it declines can press the button. Tab leaves the grid as a whole instead of walking through its
 * days.
 */
#include "app/due/DayCell.h"

#include "app/due/DueAccessibility.h"
#include "app/due/MonthGrid.h"
#include "app/due/SystemWeight.h"
#include "app/shell/ThemeColor.h"
#include "kit/desktop/DesktopColors.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

namespace tf::app {

DayCell::DayCell(MonthGrid* grid) : QAbstractButton(grid), grid_(grid)
{
    installDueAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void DayCell::fill(const Marks& marks, const Palette& palette)
{
    marks_ = marks;
    palette_ = palette;
    setEnabled(!marks.isPast);
    // Tab stops only at the cell marked as focus target; the others take focus when it is set from
    // code.
    setFocusPolicy(marks.isFocusTarget ? Qt::TabFocus : Qt::NoFocus);
    update();
}

QSize DayCell::sizeHint() const
{
    return {34, MonthGrid::rowHeight};
}

QColor DayCell::numberColor() const
{
    const ColorSet::Colors& c = palette_->colors;
    // The order matters: a due day has the filled circle behind its number, so the colour meant
    // for that ground wins over today's and over the faint one for past or outside days.
    if (marks_.isDue) {
        return themeColor(c.onSolid);
    }
    if (marks_.isToday) {
        return themeColor(c.solidBase);
    }
    return themeColor(marks_.outside || marks_.isPast ? c.fgTertiary : c.fgPrimary);
}

void DayCell::paintEvent(QPaintEvent*)
{
    // Nothing is drawn before the first fill; numberColor relies on this check, as it reads the
    // palette without one of its own.
    if (!palette_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF mid = QRectF(rect()).center();
    const QRectF circleRect(mid.x() - circle / 2, mid.y() - circle / 2, circle, circle);
    if (marks_.isDue) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(themeColor(palette_->colors.solidBase));
        painter.drawEllipse(circleRect);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kit::DesktopColors::controlAccent(), ringWidth));
        painter.drawEllipse(circleRect.adjusted(-ringGrowth, -ringGrowth, ringGrowth, ringGrowth));
    }
    QFont font = palette_->font(numberSize, systemWeight(marks_.isDue || marks_.isToday ? markedWeight : 0));
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(numberColor());
    // Centred by hand: in a cell 34 wide a number 14 wide starts at 17 - 7 = 10. The metrics are
    // taken after the letter spacing is set, so they include it, and half the capital height below
    // the middle gives the baseline.
    const double x = mid.x() - metrics.horizontalAdvance(marks_.number) / 2;
    painter.drawText(QPointF(x, mid.y() + metrics.capHeight() / 2), marks_.number);
}

void DayCell::keyPressEvent(QKeyEvent* event)
{
    if (grid_ && grid_->moveFocus(marks_.day, event->key(), event->modifiers().testFlag(Qt::ShiftModifier))) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down presses once; its repeats are accepted without a click, so they do not
        // travel on to the parent.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    default: QAbstractButton::keyPressEvent(event);
    }
}

void DayCell::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void DayCell::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

bool DayCell::focusNextPrevChild(bool next)
{
    if (!grid_) {
        return QAbstractButton::focusNextPrevChild(next);
    }
    const QList<DayCell*>& days = grid_->days();
    // The search starts at the grid's far end in the direction of travel, so it needs a grid with
    // at least one day.
    QWidget* from = next ? static_cast<QWidget*>(days.back()) : static_cast<QWidget*>(days.front());
    QWidget* w = from;
    while (true) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // Back at the start, no other widget takes Tab: the focus stays, and true reports the key
        // as handled.
        if (w == from || w == nullptr) {
            return true;
        }
        // Other days and the grid itself are passed over, which makes the whole grid a single Tab
        // stop.
        if (grid_->isAncestorOf(w) || w == grid_) {
            continue;
        }
        if (w->window() == window() && w->isVisibleTo(window()) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

} // namespace tf::app
