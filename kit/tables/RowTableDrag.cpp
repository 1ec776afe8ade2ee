#include "kit/tables/RowTable.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tf::kit {

namespace {

// The share of a row's height at each edge that means "between rows".
constexpr double gapZone = 0.25;

} // namespace

QPixmap RowTableSource::dragPictureOfRow(RowTable& table, int row)
{
    QWidget* widget = table.widgetForRow(row);
    return widget ? widget->grab() : QPixmap();
}

RowTable::DragPicture RowTable::composeDragPicture(const std::vector<std::pair<int, QPixmap>>& pictures, int pressedRow)
{
    DragPicture composed;
    int width = 0;
    int height = 0;
    qreal ratio = 1;
    for (const auto& [row, pixmap] : pictures) {
        const QSize size = pixmap.deviceIndependentSize().toSize();
        if (row == pressedRow) {
            composed.pressedTop = height;
        }
        width = std::max(width, size.width());
        height += size.height();
        ratio = std::max(ratio, pixmap.devicePixelRatio());
    }
    if (width == 0 || height == 0) {
        return composed;
    }
    composed.pixmap = QPixmap(QSize(width, height) * ratio);
    composed.pixmap.setDevicePixelRatio(ratio);
    composed.pixmap.fill(Qt::transparent);
    QPainter painter(&composed.pixmap);
    int y = 0;
    for (const auto& [row, pixmap] : pictures) {
        painter.drawPixmap(QPoint(0, y), pixmap);
        y += pixmap.deviceIndependentSize().toSize().height();
    }
    return composed;
}

DropTarget RowTable::proposedTarget(const QPoint& viewportPoint) const
{
    const int row = rowAt(viewportPoint);
    if (row < 0) {
        const bool aboveAll = viewportPoint.y() + scrollY() < topInset_;
        return {aboveAll ? 0 : count_, DropTarget::Position::above};
    }
    const QRect rect = rectOfRow(row);
    const int y = viewportPoint.y() + scrollY() - rect.top();
    if (y < rect.height() * gapZone) {
        return {row, DropTarget::Position::above};
    }
    if (y >= rect.height() * (1 - gapZone)) {
        return {row + 1, DropTarget::Position::above};
    }
    return {row, DropTarget::Position::on};
}

void RowTable::setDragRunner(DragRunner runner)
{
    dragRunner_ = std::move(runner);
}

void RowTable::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || pressedRow_ < 0) {
        return;
    }
    if ((event->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        startDrag();
    }
}

void RowTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (deferredClick_) {
        deferredClick_ = false;
        clickAt(event->position().toPoint(), event->modifiers());
    }
    pressedRow_ = -1;
}

void RowTable::startDrag()
{
    const int row = pressedRow_;
    pressedRow_ = -1;
    deferredClick_ = false;
    if (!source_) {
        return;
    }
    std::vector<int> rows = selected_.count(row) ? selectedRows() : std::vector<int>{row};
    QMimeData* data = source_->dragData(*this, rows);
    if (!data) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    std::vector<std::pair<int, QPixmap>> pictures;
    std::sort(rows.begin(), rows.end());
    for (const int dragged : rows) {
        if (QPixmap picture = source_->dragPictureOfRow(*this, dragged); !picture.isNull()) {
            pictures.emplace_back(dragged, std::move(picture));
        }
    }
    if (const DragPicture picture = composeDragPicture(pictures, row); !picture.pixmap.isNull()) {
        drag->setPixmap(picture.pixmap);
        if (QWidget* widget = widgetForRow(row)) {
            // Where it was pressed across, and hanging below the pointer:
            // an opaque picture over the pointer would hide the row that
            // takes the drop.
            drag->setHotSpot(QPoint(pressAt_.x() - widget->x(), -pictureBelowPointer));
        }
    }
    ownDragData_ = data;
    if (dragRunner_) {
        dragRunner_(*drag);
        drag->deleteLater();
    } else {
        // Qt disposes of the drag once its loop ends.
        drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
    }
    ownDragData_ = nullptr;
    showIndicator(std::nullopt);
    if (source_) {
        source_->dragEnded(*this);
    }
}

// Qt names the source of its own drag loop only; a drag run by a runner is
// known by the data it carries.
bool RowTable::isOwnDrag(const QDropEvent& event) const
{
    return event.source() == this || (ownDragData_ && event.mimeData() == ownDragData_);
}

// Qt sends no more moves to a widget that refused a drag's entry, so a drag
// that comes in over a row refusing it is still let in when some other row
// could take it; each move then decides.
void RowTable::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
    if (!event->isAccepted() && source_ && source_->mayTakeDrag(*this, event->mimeData())) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void RowTable::dragMoveEvent(QDragMoveEvent* event)
{
    dragPosition_ = event->position().toPoint();
    DropTarget target = proposedTarget(event->position().toPoint());
    const Qt::DropAction action = source_
        ? source_->validateDrop(*this, event->mimeData(), isOwnDrag(*event), target)
        : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        showIndicator(std::nullopt);
        event->ignore();
        return;
    }
    showIndicator(target);
    event->setDropAction(action);
    event->accept();
}

void RowTable::dragLeaveEvent(QDragLeaveEvent*)
{
    showIndicator(std::nullopt);
}

void RowTable::dropEvent(QDropEvent* event)
{
    dragPosition_ = event->position().toPoint();
    DropTarget target = proposedTarget(event->position().toPoint());
    const bool fromHere = isOwnDrag(*event);
    const Qt::DropAction action
        = source_ ? source_->validateDrop(*this, event->mimeData(), fromHere, target) : Qt::IgnoreAction;
    showIndicator(std::nullopt);
    if (action == Qt::IgnoreAction || !source_->acceptDrop(*this, event->mimeData(), target)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// The mark is drawn over the row widgets, on a sheet of its own that lets
// the pointer through: a row that paints its own band (the selected one)
// would hide a mark drawn beneath it.
class RowTable::IndicatorSheet : public QWidget {
public:
    explicit IndicatorSheet(RowTable& table) : QWidget(table.viewport()), table_(table)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        table_.paintIndicator(painter);
    }

private:
    RowTable& table_;
};

void RowTable::showIndicator(std::optional<DropTarget> target)
{
    if (target == indicator_) {
        return;
    }
    if (!sheet_) {
        sheet_ = new IndicatorSheet(*this);
    }
    // Only where the old mark and the new one are drawn: a drag moves it on
    // every event, and the rows under it need not paint again.
    if (indicator_) {
        sheet_->update(indicatorRect(*indicator_));
    }
    indicator_ = target;
    sheet_->setGeometry(viewport()->rect());
    sheet_->setVisible(indicator_.has_value());
    if (indicator_) {
        sheet_->raise();
        sheet_->update(indicatorRect(*indicator_));
    }
}

// In viewport coordinates: the gap's line lies on the top of `row`, or
// below the last row.
int RowTable::gapY(int row) const
{
    return (row < count_ ? rectOfRow(row).top() : topInset_ + offsets_.back()) - scrollY();
}

QRect RowTable::indicatorRect(const DropTarget& target) const
{
    constexpr int reach = 8;
    if (target.position == DropTarget::Position::on) {
        return target.row < 0 ? viewport()->rect()
                              : rectOfRow(target.row).translated(0, -scrollY()).adjusted(-2, -2, 2, 2);
    }
    return QRect(0, gapY(target.row) - reach, viewport()->width(), 2 * reach);
}

void RowTable::paintIndicator(QPainter& painter)
{
    if (!indicator_) {
        return;
    }
    const QColor accent = palette().color(QPalette::Highlight);
    if (indicator_->position == DropTarget::Position::on) {
        const QRect rect = indicator_->row < 0 ? viewport()->rect().adjusted(1, 1, -2, -2)
                                               : rectOfRow(indicator_->row).translated(0, -scrollY()).adjusted(1, 1, -2, -2);
        // The row that takes the drop, ringed and tinted: the text on it
        // still reads.
        QColor tint = accent;
        tint.setAlphaF(0.22f);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent, 2));
        painter.setBrush(tint);
        painter.drawRoundedRect(rect, 4, 4);
        return;
    }
    // The gap: a line with a ring at its start, between the two rows.
    const int at = gapY(indicator_->row);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, 2));
    const int start = indicator_->indent;
    painter.drawLine(QPoint(start + 12, at), QPoint(viewport()->width() - 4, at));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(QPoint(start + 8, at), 3, 3);
}

} // namespace tf::kit
