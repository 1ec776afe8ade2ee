/*
 * Lays out label and control pairs in a two-column grid and lines up their text. Each widget sits
 * in a holder of its own, and alignRows() measures both baselines of a row and pushes the higher
 * text down through its holder's top margin. Adding a row or changing the font or style runs that
 * pass again.
 */
#include "kit/controls/BaselineGrid.h"

#include "kit/controls/FirstBaseline.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::kit {

BaselineGrid::BaselineGrid(QWidget* parent) : QWidget(parent), layout_(new QGridLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setHorizontalSpacing(10);
    layout_->setVerticalSpacing(10);
}

QWidget* BaselineGrid::cell(QWidget* content)
{
    // The holder's margin can change without touching the content's own margins or layout.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content, 0, Qt::AlignTop);
    return holder;
}

void BaselineGrid::addRow(QWidget* label, QWidget* control)
{
    Row row{label, control, label ? cell(label) : nullptr, control ? cell(control) : nullptr};
    const int at = int(rows_.size());
    if (row.labelCell) {
        layout_->addWidget(row.labelCell, at, 0, Qt::AlignRight | Qt::AlignTop);
    }
    if (row.controlCell) {
        layout_->addWidget(row.controlCell, at, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    rows_.push_back(row);
    alignRows();
}

// Measured at the size the grid gives it: its own size hint, as each cell
// is aligned to its top.
int BaselineGrid::measuredBaseline(QWidget& widget)
{
    widget.ensurePolished();
    // firstBaseline() reads the present geometry, which may not be set yet for a new widget, so
    // the expected size is given first.
    widget.resize(widget.sizeHint().expandedTo(widget.minimumSize()));
    if (widget.layout()) {
        // Places the children now, as a composite widget's baseline depends on where they sit.
        widget.layout()->activate();
    }
    return firstBaseline(widget);
}

void BaselineGrid::alignRows()
{
    for (const Row& row : rows_) {
        if (!row.label || !row.control) {
            continue;
        }
        const int label = measuredBaseline(*row.label);
        const int control = measuredBaseline(*row.control);
        // A label baseline of 12 and a control baseline of 17 give a shift of 5: the label moves
        // down 5 and the control stays. If either has no baseline (-1), the shift is 0.
        const int shift = label >= 0 && control >= 0 ? control - label : 0;
        row.labelCell->layout()->setContentsMargins(0, std::max(0, shift), 0, 0);
        row.controlCell->layout()->setContentsMargins(0, std::max(0, -shift), 0, 0);
    }
    // The cells' sizes are asked for again, as their contents may have grown.
    for (const Row& row : rows_) {
        for (QWidget* holder : {row.labelCell, row.controlCell}) {
            // A row added without a label or control has no holder on that side.
            if (holder) {
                holder->layout()->invalidate();
            }
        }
    }
    layout_->invalidate();
}

void BaselineGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        alignRows();
    }
}

} // namespace tf::kit
