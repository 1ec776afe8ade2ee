/*
 * Turns mouse and key input on a card-style table into selection changes and routed commands, and
 * paints ruled lines beneath the last row. A press notes a row only if it is already the sole
 * selection; the matching release measures the movement and passes a genuine click to handleClick,
 * which defers the deselection. A later press, double click or destruction cancels that deferred
 * item. Hit testing and painting both convert between content and viewport coordinates through the
 * scroll bar's value.
 */
#include "app/tasks/list/TaskTableView.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredItem.h"
#include "app/shell/DeferredWork.h"
#include "kit/actions/ActionRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace tf::app {

namespace {

// Only these modifiers make a click non-plain; others, such as KeypadModifier, are ignored.
constexpr Qt::KeyboardModifiers clickModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

TaskTableView::TaskTableView(AppModel& model, DeferredWork& deferred, QWidget* parent)
    : kit::RowTable(parent, model.clock()), model_(&model), deferred_(deferred)
{
    setObjectName(QStringLiteral("taskTable"));
    setAccessibleName(tr("To-dos"));
    setFrameShape(QFrame::NoFrame);
    setSelectionColor(QColor());
    // The pane's background shows through between and below the cards.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The bar's width counts only while there is something to scroll, so a change of range can
    // change the right inset.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeScrollBar(); });
    placeScrollBar();
}

TaskTableView::~TaskTableView()
{
    // Releasing the shared pointer alone need not stop an item already handed to deferred_, so it
    // is cancelled explicitly.
    cancelPendingDeselect();
}

void TaskTableView::placeScrollBar()
{
    // The rows keep 20 pixels on the left and 24 on the right; the scroll
    // bar sits inside the right margin instead of narrowing the rows more.
    const QScrollBar* bar = verticalScrollBar();
    const int barWidth = bar->maximum() > 0 ? bar->sizeHint().width() : 0;
    // A 14-pixel bar leaves an inset of 10; a bar wider than 24 is clamped to 0 rather than going
    // negative.
    setSideInsets(20, std::max(24 - barWidth, 0));
}

void TaskTableView::resizeEvent(QResizeEvent* event)
{
    kit::RowTable::resizeEvent(event);
    placeScrollBar();
}

// An empty optional turns the rules off, since paintBehindRows then returns early.
void TaskTableView::setRuleColor(std::optional<QColor> color)
{
    if (color == ruleColor_) {
        return;
    }
    ruleColor_ = std::move(color);
    viewport()->update();
}

void TaskTableView::setRuleGap(double gap)
{
    if (gap == ruleGap_) {
        return;
    }
    ruleGap_ = gap;
    viewport()->update();
}

std::vector<double> TaskTableView::ruleLines(int clipTop, int clipBottom) const
{
    const int rows = numberOfRows();
    // QRect::bottom() is the last pixel inside the row, hence the + 1 to reach the edge below it.
    double y = (rows == 0 ? topInset() : rectOfRow(rows - 1).bottom() + 1) + ruleStep + ruleGap_;
    std::vector<double> lines;
    // Runs up to one step past the clip. With no rows, no top inset, no gap and a clip of 0 to
    // 100, the result is 46, 92 and 138.
    while (clipBottom + ruleStep > y) {
        if (clipTop < y + 1.5) {
            lines.push_back(y);
        }
        y += ruleStep;
    }
    return lines;
}

void TaskTableView::paintBehindRows(QPainter& painter, const QRect& exposed)
{
    if (!ruleColor_) {
        return;
    }
    const int scroll = verticalScrollBar()->value();
    const double left = leftInset() + 8;
    const double width = viewport()->width() - leftInset() - rightInset() - 16;
    if (width <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The exposed rectangle is in viewport coordinates, so the scroll value is added for ruleLines
    // and subtracted again when drawing.
    for (double y : ruleLines(exposed.top() + scroll, exposed.bottom() + 1 + scroll)) {
        QPainterPath rule;
        rule.addRoundedRect(QRectF(left, y - 0.75 - scroll, width, 1.5), 0.75, 0.75);
        painter.fillPath(rule, *ruleColor_);
    }
    painter.restore();
}

int TaskTableView::cardAt(const QPoint& viewportPoint) const
{
    const int row = rowAt(viewportPoint);
    if (row < 0) {
        return -1;
    }
    QRect rect = rectOfRow(row).translated(0, -verticalScrollBar()->value());
    if (source() && source()->identifierOfRow(*this, row) == QStringLiteral("TaskCell")) {
        // QRect edges are inclusive, so a task row covering y 46 to 91 is hit only from 47 to 90.
        // Rows with other identifiers keep their full height.
        rect.adjust(0, 1, 0, -1);
    }
    const bool inside = viewportPoint.x() >= rect.left() && viewportPoint.x() <= rect.right()
        && viewportPoint.y() >= rect.top() && viewportPoint.y() <= rect.bottom();
    return inside ? row : -1;
}

void TaskTableView::cancelPendingDeselect()
{
    if (pendingDeselect_) {
        pendingDeselect_->cancel();
        pendingDeselect_.reset();
    }
}

bool TaskTableView::deselectPending() const
{
    return pendingDeselect_ && !pendingDeselect_->isCancelled();
}

void TaskTableView::handleClick(int row, bool onlySelected)
{
    // Comes before the branches so that any new click replaces an earlier pending deselection.
    cancelPendingDeselect();
    if (row < 0) {
        setFocus(Qt::MouseFocusReason);
        deselectAll();
        return;
    }
    if (!onlySelected) {
        if (selectedRows() != std::vector<int>{row}) {
            selectRows({row}, false);
        }
        return;
    }
    QPointer<TaskTableView> self(this);
    pendingDeselect_ = std::make_shared<DeferredItem>(
        [self, row] {
            // The selection may have changed during the wait, so it is compared again; the
            // QPointer covers the table being destroyed meanwhile.
            if (self && self->selectedRows() == std::vector<int>{row}) {
                self->deselectAll();
            }
        },
        this);
    // Qt gives the interval in milliseconds and run takes seconds: 400 becomes 0.4.
    deferred_.run(pendingDeselect_, QApplication::doubleClickInterval() / 1000.0);
}

void TaskTableView::mousePressEvent(QMouseEvent* event)
{
    notedRow_ = -1;
    if (event->button() != Qt::LeftButton) {
        kit::RowTable::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int row = cardAt(at);
    const bool plain = (event->modifiers() & clickModifiers) == Qt::NoModifier;
    if (plain && row < 0) {
        handleClick(-1, false);
        return;
    }
    // Must be checked before the base class handles the press, which may itself change the
    // selection.
    if (plain && selectedRows() == std::vector<int>{row}) {
        notedRow_ = row;
        notedAt_ = at;
    }
    cancelPendingDeselect();
    kit::RowTable::mousePressEvent(event);
}

void TaskTableView::mouseReleaseEvent(QMouseEvent* event)
{
    kit::RowTable::mouseReleaseEvent(event);
    const int row = notedRow_;
    // Cleared before the button check, so one press leads to at most one deferred deselection.
    notedRow_ = -1;
    if (row < 0 || event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF moved = event->position() - QPointF(notedAt_);
    // Moving by (2, 3) is about 3.6 pixels and counts as a click; (3, 3) is about 4.2 and does
    // not.
    if (std::hypot(moved.x(), moved.y()) < clickSlop) {
        handleClick(row, true);
    }
}

void TaskTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: it keeps the selection.
    cancelPendingDeselect();
    // Qt sends another release after the double click; with no noted row, that release cannot
    // schedule a deselection.
    notedRow_ = -1;
    kit::RowTable::mouseDoubleClickEvent(event);
}

void TaskTableView::send(const QString& selector)
{
    if (router_) {
        router_->send(selector, nullptr, window());
    }
}

// Returns true when the key is consumed, even if nothing came of it, for example with no router or
// star toggle set; false passes it to the base class.
bool TaskTableView::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        send(QStringLiteral("quickLookSelection:"));
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        send(QStringLiteral("deleteTasks:"));
        return true;
    case Qt::Key_Escape:
        if (model_) {
            model_->setSelectedTaskIDs({});
        }
        return true;
    case Qt::Key_Enter:
        // Keypad Enter edits the title only when exactly one to-do is selected. With Control held
        // it falls through to toggling completion, like Return.
        if (keypad && !(mods & Qt::ControlModifier)) {
            if (model_ && model_->selectedTaskIDs().size() == 1) {
                emit model_->editTaskTitle();
            }
            return true;
        }
        send(QStringLiteral("toggleCompleted:"));
        return true;
    case Qt::Key_Return:
        send(QStringLiteral("toggleCompleted:"));
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Shift is allowed, so both s and S toggle the star.
    if (event->key() == Qt::Key_S && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (starToggle_) {
            starToggle_();
        }
        return true;
    }
    // Matched by text because the key that produces a question mark differs between keyboard
    // layouts.
    if (text == QStringLiteral("?")) {
        send(QStringLiteral("showKeyboardShortcuts:"));
        return true;
    }
    return false;
}

void TaskTableView::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event)) {
        kit::RowTable::keyPressEvent(event);
    }
}

} // namespace tf::app
