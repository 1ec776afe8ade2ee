/*
 * Lays out, selects and paints a long list of rows while keeping widgets just for those near the
 * view. The source's row heights become running offsets, and hit testing, scrolling, layout and
 * painting look rows up there. layoutRows() parks the widgets that left the range in a pool by
 * identifier, then binds, fills and places the ones needed. Clicks, keys and reloads change the
 * selection through setSelection(), which informs row widgets, view, listeners and source in that
 * order. After a change of heights or of the top or bottom inset, the scroll range must be updated
 * before the rows are laid out.
 */
#include "kit/tables/RowTable.h"

#include "kit/desktop/MotionPreference.h"
#include "kit/drawing/ScrollBarStyle.h"
#include "kit/desktop/WidgetTexts.h"
#include "kit/tables/SelectableRow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace tf::kit {

namespace {

// Whether the source still has `count` rows and these rows the heights
// that `offsets` gives them.
bool heightsHold(const RowTableSource& source, const RowTable& table, const std::vector<int>& offsets, int count,
    const std::vector<int>& rows)
{
    if (source.numberOfRows(table) != count) {
        return false;
    }
    // Rows out of range count as unchanged, and the test for them comes first so that neither the
    // source nor offsets is asked about them. Negative heights are taken as 0, just as
    // readHeights() stores them.
    return std::all_of(rows.begin(), rows.end(), [&](int row) {
        const auto at = static_cast<std::size_t>(row);
        return row < 0 || row >= count || std::max(source.heightOfRow(table, row), 0) == offsets[at + 1] - offsets[at];
    });
}

// A picture of a window not shown yet (a cross-fade's) sends its pending
// resizes with each widget's updates off for the moment, set on the widget
// alone: a row widget made for the new size takes that "off" from the
// viewport, and nothing turns it back on, so the row is never painted. Once
// the moment has passed, its updates follow the viewport's again (still
// off where someone turned them off on purpose).
void keepUpdates(QWidget* widget)
{
    if (widget->updatesEnabled()) {
        return;
    }
    // The call is queued, so the widget may be destroyed before it runs; the QPointer is null
    // then.
    QMetaObject::invokeMethod(
        widget,
        [made = QPointer<QWidget>(widget)] {
            if (made && !made->updatesEnabled()) {
                made->setUpdatesEnabled(true);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

RowTable::RowTable(QWidget* parent, Clock& clock) : QAbstractScrollArea(parent), clock_(clock)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setStyle(ScrollBarStyle::shared());
    // separator_ stays an invalid colour here, so no lines are drawn until one is set.
    selection_ = palette().color(QPalette::Highlight);
}

RowTable::~RowTable()
{
    ++animation_; // a running animation stops touching the widgets
}

// A null source empties the table: reloadData() then counts no rows and parks the live widgets.
void RowTable::setSource(RowTableSource* source)
{
    source_ = source;
    reloadData();
}

void RowTable::setMotion(MotionPreference* motion)
{
    motion_ = motion;
}

bool RowTable::reducedMotion() const
{
    return motion_ && motion_->reduceMotion();
}

int RowTable::scrollY() const
{
    return verticalScrollBar()->value();
}

// offsets_ holds one entry more than there are rows, and row r spans offsets_[r] to offsets_[r +
// 1]: heights 20, 0, 30 give 0, 20, 20, 50. The last entry is the total height, and an empty table
// still has the single entry 0, which back() relies on.
void RowTable::readHeights()
{
    count_ = source_ ? std::max(source_->numberOfRows(*this), 0) : 0;
    offsets_.assign(static_cast<std::size_t>(count_) + 1, 0);
    for (int row = 0; row < count_; ++row) {
        offsets_[static_cast<std::size_t>(row) + 1]
            = offsets_[static_cast<std::size_t>(row)] + std::max(source_->heightOfRow(*this, row), 0);
    }
}

// Content of 500 pixels in a view of 300 gives a range of 0 to 200. Shrinking the range can move
// the scroll value, which runs scrollContentsBy() and with it layoutRows() before this returns.
void RowTable::updateScrollRange()
{
    const int content = topInset_ + offsets_.back() + bottomInset_;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(content - viewport()->height(), 0));
}

void RowTable::reloadData()
{
    // layoutRows() does nothing while a batch animation runs, so the animation has to end first.
    finishAnimation();
    readHeights();
    // Live widgets of the same kind stay where they are and are filled
    // again; hiding and showing them would cost more than the filling.
    for (auto it = live_.begin(); it != live_.end();) {
        const int row = it->first;
        // The row count is tested first so that the source is not asked about a row beyond its new
        // end.
        if (row < count_ && source_ && source_->identifierOfRow(*this, row) == it->second.identifier) {
            fill(it->second.widget, row);
            ++it;
        } else {
            park(it->second.widget, it->second.identifier);
            it = live_.erase(it);
        }
    }
    std::set<int> kept;
    for (int row : selected_) {
        if (row < count_) {
            kept.insert(row);
        }
    }
    // Hidden rows past the new end are forgotten: with 3 rows left, {1, 3, 5} becomes {1}.
    hidden_.erase(hidden_.lower_bound(count_), hidden_.end());
    updateScrollRange();
    layoutRows();
    // The selection comes last, so that listeners and the source, when told of dropped rows, find
    // the new rows already laid out. It is kept by index, whatever content the source now gives
    // that row.
    setSelection(std::move(kept));
    viewport()->update();
}

void RowTable::hideRows(const std::vector<int>& rows)
{
    for (const int row : rows) {
        if (row >= 0 && row < count_) {
            hidden_.insert(row);
        }
    }
    layoutRows();
}

void RowTable::showHiddenRows()
{
    if (hidden_.empty()) {
        return;
    }
    hidden_.clear();
    layoutRows();
}

void RowTable::reloadRows(const std::vector<int>& rows)
{
    // Rows that keep their heights leave every other row where it is, and
    // only their own places are drawn again.
    const bool heightsHeld = source_ && heightsHold(*source_, *this, offsets_, count_, rows);
    if (!heightsHeld) {
        readHeights();
        updateScrollRange();
    }
    for (int row : rows) {
        const auto found = live_.find(row);
        if (found == live_.end()) {
            continue;
        }
        const QString identifier = source_->identifierOfRow(*this, row);
        if (identifier != found->second.identifier) {
            // The row has become another kind, so its widget goes back to the pool and
            // layoutRows() below binds one of the right kind.
            release(row);
            continue;
        }
        fill(found->second.widget, row);
    }
    layoutRows();
    if (!heightsHeld) {
        viewport()->update();
        return;
    }
    updateRowsInView(rows);
}

void RowTable::updateRowsInView(const std::vector<int>& rows)
{
    // Only the places in view are drawn: a region of a thousand rows out of
    // view costs more to build than the rows do to draw.
    const QRect view = viewport()->rect();
    QRegion changed;
    for (int row : rows) {
        if (row < 0 || row >= count_) {
            continue;
        }
        const QRect place = rectOfRow(row).translated(0, -scrollY()).intersected(view);
        if (!place.isEmpty()) {
            changed += place;
        }
    }
    viewport()->update(changed);
}

// The result does not take scrolling into account; subtract scrollY() to get the place in the
// viewport. With a top inset of 10 and offsets 0, 20, 50, row 1 starts at 30 and is 30 high.
QRect RowTable::rectOfRow(int row) const
{
    if (row < 0 || row >= count_) {
        return {};
    }
    const int top = topInset_ + offsets_[static_cast<std::size_t>(row)];
    return QRect(leftInset_, top, std::max(viewport()->width() - leftInset_ - rightInset_, 0), offsets_[static_cast<std::size_t>(row) + 1] - offsets_[static_cast<std::size_t>(row)]);
}

int RowTable::rowAtContentY(int y) const
{
    const int inner = y - topInset_;
    if (inner < 0 || inner >= offsets_.back()) {
        return -1;
    }
    // The first offset beyond the point ends the row sought. With offsets 0, 20, 20, 50 a point at
    // 20 gives row 2: a row without height is passed over.
    const auto after = std::upper_bound(offsets_.begin(), offsets_.end(), inner);
    return static_cast<int>(after - offsets_.begin()) - 1;
}

int RowTable::rowAt(const QPoint& viewportPoint) const
{
    return rowAtContentY(viewportPoint.y() + scrollY());
}

// The range is half open. With offsets 0, 20, 40, 60, no inset, a scroll value of 20 and a view 20
// high it is {1, 2}: a row that merely touches the top or bottom edge is left out. With just the
// bottom inset in view, both ends are the row count.
std::pair<int, int> RowTable::visibleRows() const
{
    if (count_ == 0) {
        return {0, 0};
    }
    const int top = scrollY() - topInset_;
    const int bottom = top + viewport()->height();
    const auto first = std::upper_bound(offsets_.begin(), offsets_.end(), std::max(top, 0));
    const auto last = std::lower_bound(offsets_.begin(), offsets_.end(), bottom);
    const int from = std::clamp(static_cast<int>(first - offsets_.begin()) - 1, 0, count_);
    const int to = std::clamp(static_cast<int>(last - offsets_.begin()), from, count_);
    return {from, to};
}

// Scrolls no further than needed, and not at all when the row is in view. QRect::bottom() is the
// last pixel inside, hence the + 1: a row from 100 to 129 in a view 50 high scrolls to 80.
void RowTable::scrollToRow(int row)
{
    const QRect rect = rectOfRow(row);
    if (rect.isNull()) {
        return;
    }
    if (rect.top() < scrollY()) {
        verticalScrollBar()->setValue(rect.top());
    } else if (rect.bottom() >= scrollY() + viewport()->height()) {
        verticalScrollBar()->setValue(rect.bottom() + 1 - viewport()->height());
    }
}

// Brings the live widgets in line with the scroll position, the offsets and the hidden rows.
// Nothing happens during a batch animation, so callers that need the new layout at once call
// finishAnimation() first, as resizeEvent() does.
void RowTable::layoutRows()
{
    if (animating_) {
        return;
    }
    const int top = scrollY() - topInset_ - liveMargin;
    const int bottom = scrollY() - topInset_ + viewport()->height() + liveMargin;
    int from = 0;
    int to = 0;
    if (count_ > 0) {
        from = std::max(static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), std::max(top, 0)) - offsets_.begin()) - 1, 0);
        to = std::clamp(static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end(), bottom) - offsets_.begin()), from, count_);
    }
    // release() erases from live_, so the rows are collected before any is released. Releasing
    // comes before binding so that the widgets just freed can serve the rows coming into view.
    std::vector<int> gone;
    for (const auto& [row, live] : live_) {
        if (row < from || row >= to) {
            gone.push_back(row);
        }
    }
    for (int row : gone) {
        release(row);
    }
    for (int row = from; row < to; ++row) {
        bind(row);
        // bind() may have left the row without a widget, so it is looked up again.
        const auto found = live_.find(row);
        if (found != live_.end()) {
            const QRect rect = rectOfRow(row);
            found->second.widget->setGeometry(rect.left(), rect.top() - scrollY(), rect.width(), rect.height());
            found->second.widget->setVisible(!hidden_.count(row));
        }
    }
}

// Leaves the row without a widget when the source gives an empty identifier or makes none; the
// next layout tries again. A parked widget of the same kind is preferred to making a new one.
void RowTable::bind(int row)
{
    if (live_.count(row) || !source_) {
        return;
    }
    const QString identifier = source_->identifierOfRow(*this, row);
    if (identifier.isEmpty()) {
        return;
    }
    QWidget* widget = nullptr;
    auto& spare = pool_[identifier];
    if (!spare.empty()) {
        widget = spare.back();
        spare.pop_back();
    } else {
        widget = source_->makeRowWidget(*this, identifier);
        if (!widget) {
            return;
        }
        ++made_;
        // The viewport becomes the parent and so deletes the widget along with itself, whether
        // live or parked. layoutRows() shows the widget once it has its place.
        widget->setParent(viewport());
        keepUpdates(widget);
    }
    fill(widget, row);
    live_[row] = {widget, identifier};
}

// Runs for new and reused widgets alike, so configureRowWidget() has to overwrite whatever the
// previous row left in the widget. The accessible name is set after it and wins over one set
// there; an empty name changes nothing.
void RowTable::fill(QWidget* widget, int row)
{
    source_->configureRowWidget(*this, widget, row);
    const QString name = source_->accessibleNameOfRow(*this, row);
    if (!name.isEmpty()) {
        WidgetTexts::setAccessibleName(widget, name);
    }
    tellSelected(widget, row);
}

// Widgets that are not a SelectableRow are passed over; their selection shows just as the fill
// that paintRows() draws behind them.
void RowTable::tellSelected(QWidget* widget, int row) const
{
    if (auto* selectable = dynamic_cast<SelectableRow*>(widget)) {
        selectable->setRowSelected(selected_.count(row) > 0);
    }
}

void RowTable::tellLiveRowsSelected() const
{
    for (const auto& [row, live] : live_) {
        tellSelected(live.widget, row);
    }
}

void RowTable::release(int row)
{
    const auto found = live_.find(row);
    if (found == live_.end()) {
        return;
    }
    park(found->second.widget, found->second.identifier);
    live_.erase(found);
}

// The widget stays a child of the viewport and keeps its old content until fill() runs for its
// next row. The caller removes the entry in live_, or the widget would serve two rows.
void RowTable::park(QWidget* widget, const QString& identifier)
{
    widget->hide();
    pool_[identifier].push_back(widget);
}

std::vector<std::pair<int, QWidget*>> RowTable::liveRows() const
{
    std::vector<std::pair<int, QWidget*>> out;
    for (const auto& [row, live] : live_) {
        out.emplace_back(row, live.widget);
    }
    return out;
}

QWidget* RowTable::widgetForRow(int row) const
{
    const auto found = live_.find(row);
    return found == live_.end() ? nullptr : found->second.widget;
}

void RowTable::setContentInsets(int top, int bottom)
{
    if (top == topInset_ && bottom == bottomInset_) {
        return;
    }
    topInset_ = top;
    bottomInset_ = bottom;
    // The offsets leave the insets out, so the heights need not be read again.
    updateScrollRange();
    layoutRows();
    viewport()->update();
}

void RowTable::setSideInsets(int left, int right)
{
    if (left == leftInset_ && right == rightInset_) {
        return;
    }
    leftInset_ = left;
    rightInset_ = right;
    layoutRows();
    viewport()->update();
}

void RowTable::setSeparatorColor(const QColor& color)
{
    separator_ = color;
    viewport()->update();
}

void RowTable::setSelectionColor(const QColor& color)
{
    selection_ = color;
    viewport()->update();
}

// An equal set returns early, so neither the signal nor the source's callback fires without a
// change. Going from {2, 3} to {3, 4} redraws rows 2 and 4. selected_ is replaced before anyone is
// told, because the row widgets and listeners read the new state from it.
void RowTable::setSelection(std::set<int> rows)
{
    if (rows == selected_) {
        return;
    }
    // The rows between the one left and the one reached look as they did.
    std::vector<int> changed;
    std::set_symmetric_difference(
        selected_.begin(), selected_.end(), rows.begin(), rows.end(), std::back_inserter(changed));
    selected_ = std::move(rows);
    tellLiveRowsSelected();
    updateRowsInView(changed);
    emit selectionChanged();
    if (source_) {
        source_->selectionDidChange(*this);
    }
}

// Without extend the rows replace the selection, so an empty list clears it.
void RowTable::selectRows(const std::vector<int>& rows, bool extend)
{
    std::set<int> next = extend ? selected_ : std::set<int>();
    for (int row : rows) {
        if (row >= 0 && row < count_ && (!source_ || source_->shouldSelectRow(*this, row))) {
            next.insert(row);
        }
    }
    if (!rows.empty()) {
        anchor_ = rows.back();
    }
    setSelection(std::move(next));
}

void RowTable::deselectAll()
{
    setSelection({});
}

// Ctrl toggles the row and takes precedence over Shift. Shift selects from the anchor to the row
// and leaves the anchor in place: with anchor 3, a click on 6 gives 3 to 6 and a following one on
// 1 gives 1 to 3. A click beside the rows keeps the selection, yet the source still hears of it,
// with row -1.
void RowTable::clickAt(const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers)
{
    const int row = rowAt(viewportPoint);
    // Set before the callbacks below, so that clickedRow() already answers with this row in them.
    clicked_ = row;
    if (row >= 0 && source_ && source_->shouldSelectRow(*this, row)) {
        if (modifiers & Qt::ControlModifier) {
            std::set<int> next = selected_;
            if (!next.erase(row)) {
                next.insert(row);
            }
            anchor_ = row;
            setSelection(std::move(next));
        } else if ((modifiers & Qt::ShiftModifier) && anchor_ >= 0) {
            std::set<int> next;
            for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r) {
                if (source_->shouldSelectRow(*this, r)) {
                    next.insert(r);
                }
            }
            setSelection(std::move(next));
        } else {
            anchor_ = row;
            setSelection({row});
        }
    }
    if (source_) {
        source_->clickedRow(*this, row, modifiers);
    }
}

void RowTable::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->position().toPoint();
        pressedRow_ = rowAt(pressAt_);
        // A press on a selected row may start dragging the whole selection:
        // the click narrows it only when the button comes up in place.
        deferredClick_ = pressedRow_ >= 0 && isRowSelected(pressedRow_)
            && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        if (!deferredClick_) {
            clickAt(pressAt_, event->modifiers());
        }
    }
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so the row
// is not clicked a second time.
void RowTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && source_) {
        source_->doubleClickedRow(*this, row);
    }
}

void RowTable::keyPressEvent(QKeyEvent* event)
{
    if (count_ == 0 || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_Down ? 1 : -1;
    // Down goes on from the last selected row and Up from the first: with {2, 5} they reach 6 and
    // 1. With no selection the start lies just outside the rows, so Down reaches row 0 and Up the
    // last row.
    int row = selected_.empty() ? (step > 0 ? -1 : count_) : (step > 0 ? *selected_.rbegin() : *selected_.begin());
    // Skips rows the source refuses; running off either end leaves the selection as it was.
    do {
        row += step;
    } while (row >= 0 && row < count_ && source_ && !source_->shouldSelectRow(*this, row));
    if (row < 0 || row >= count_) {
        return;
    }
    selectRows({row}, (event->modifiers() & Qt::ShiftModifier) != 0);
    scrollToRow(row);
}

void RowTable::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    finishAnimation();
    updateScrollRange();
    layoutRows();
}

// The distances are not needed, since layoutRows() places the widgets anew from the scroll bar's
// value.
void RowTable::scrollContentsBy(int, int)
{
    finishAnimation();
    layoutRows();
    viewport()->update();
}

bool RowTable::viewportEvent(QEvent* event)
{
    // Painting on a scroll area's viewport has to happen while its own paint event is handled;
    // returning true keeps the base class from handling it again.
    if (event->type() == QEvent::Paint) {
        paintRows(static_cast<QPaintEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        openContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void RowTable::paintBehindRows(QPainter&, const QRect&)
{
}

// Later fills cover earlier ones: the background, then the selection, then the separator. The row
// widgets are children of the viewport and Qt paints them afterwards, on top of all this.
void RowTable::paintRows(QPaintEvent* event)
{
    QPainter painter(viewport());
    paintBehindRows(painter, event->rect());
    const auto [from, to] = visibleRows();
    for (int row = from; row < to; ++row) {
        QRect rect = rectOfRow(row).translated(0, -scrollY());
        if (selected_.count(row) && selection_.isValid()) {
            painter.fillRect(rect, selection_);
        }
        // The line takes the lowest pixel of the row itself, so it adds no height: a row 30 high
        // at y 40 has it at y 69. The last row gets none.
        if (separator_.isValid() && row + 1 < count_) {
            painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), separator_);
        }
    }
}

} // namespace tf::kit
