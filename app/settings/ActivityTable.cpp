/*
 * Stacks row views in one hand-sized column inside a scroll area and turns clicks on that column
 * into row numbers. `setRows` places the views and records their tops; the column reports a
 * click's y, which `rowAt` looks up in those tops. As y is in the column's own coordinates,
 * scrolling needs no correction.
 */
#include "app/settings/ActivityTable.h"

#include "app/views/controls/FlippedView.h"
#include "kit/drawing/ThinScrollBar.h"

#include <QMouseEvent>

#include <cmath>

namespace tf::app {

namespace {

// The rows' column: a press on it (or passed up from a row's labels) is
// its, and the release inside makes the click.
class RowColumn : public FlippedView {
public:
    explicit RowColumn(ActivityTable& table) : table_(table) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // Cleared before the call, as the handler may rebuild the rows. The column itself
            // outlives a rebuild, so the line after the call may still write to it.
            pressed_ = false;
            table_.clicked(event->position().toPoint().y());
        }
        pressed_ = false;
    }

private:
    ActivityTable& table_;
    bool pressed_ = false;
};

} // namespace

ActivityTable::ActivityTable(QWidget* parent) : QScrollArea(parent), column_(new RowColumn(*this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A thin bar that leaves the rows their room, as the feed's design has
    // no gutter for a full one.
    setVerticalScrollBar(new kit::ThinScrollBar);
    // The column keeps the size given by `setRows` and `resizeEvent`; the scroll area does not
    // stretch it.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    column_->setAutoFillBackground(false);
    setWidget(column_);
}

// `heights` needs an entry for every view. Pass new views each time: one reused from the last call
// would still be deleted.
void ActivityTable::setRows(std::vector<QWidget*> views, const std::vector<double>& heights)
{
    for (QWidget* old : views_) {
        old->hide();
        old->deleteLater();
    }
    views_ = std::move(views);
    tops_.clear();
    double y = 0;
    const int width = viewport()->width();
    for (std::size_t i = 0; i < views_.size(); ++i) {
        // Tops stay unrounded so that rounding errors do not add up. Heights of 20.4 and 20.4 give
        // tops 0, 20.4 and 40.8, with the second view placed at 20 and the column 41 + 7 = 48
        // high.
        tops_.push_back(y);
        views_[i]->setParent(column_);
        views_[i]->setGeometry(0, static_cast<int>(std::lround(y)), std::max(width, 1),
            static_cast<int>(std::lround(heights[i])));
        // Qt hides a widget when its parent is set, so it must be shown again.
        views_[i]->show();
        y += heights[i];
    }
    // The extra last entry is the end of the last row, which `rowAt` reads as `row + 1`.
    tops_.push_back(y);
    column_->resize(std::max(width, 1), static_cast<int>(std::lround(y)) + bottomInset);
}

void ActivityTable::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    const int width = std::max(viewport()->width(), 1);
    // Only widths follow the window; heights stay as measured until the next `setRows`.
    column_->resize(width, column_->height());
    for (QWidget* view : views_) {
        view->resize(width, view->height());
    }
}

QWidget* ActivityTable::rowView(int row) const
{
    return row >= 0 && row < rowCount() ? views_[static_cast<std::size_t>(row)] : nullptr;
}

int ActivityTable::rowAt(int y) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (y >= tops_[static_cast<std::size_t>(row)] && y < tops_[static_cast<std::size_t>(row) + 1]) {
            return row;
        }
    }
    return -1;
}

void ActivityTable::clicked(int y)
{
    const int row = rowAt(y);
    if (row >= 0 && onClick_) {
        onClick_(row);
    }
}

} // namespace tf::app
