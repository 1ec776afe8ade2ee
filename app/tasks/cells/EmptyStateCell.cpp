/*
 * Shows one sentence in the middle of the cell. configure() sets text, font and ink and then calls
 * the resize handler itself, since a new sentence needs a new rectangle even when the cell keeps
 * its size.
 */
#include "app/tasks/cells/EmptyStateCell.h"

#include <QLabel>

namespace tf::app {

EmptyStateCell::EmptyStateCell(QWidget* parent) : QWidget(parent), label_(new QLabel(this))
{
    label_->setObjectName(identifier);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
}

void EmptyStateCell::configure(const QString& text, const RowCellColors& colors)
{
    label_->setText(text);
    label_->setAccessibleName(text);
    label_->setFont(colors.font(14, QFont::Medium));
    RowCellColors::setInk(label_, colors.secondary);
    resizeEvent(nullptr);
}

void EmptyStateCell::resizeEvent(QResizeEvent*)
{
    const int widest = std::max(width() - 40, 0);
    const int natural = label_->fontMetrics().horizontalAdvance(label_->text()) + 2;
    const int w = std::min(natural, widest);
    // A label without a height for this width answers zero or less, and its size hint serves
    // instead.
    const int h = std::min(label_->heightForWidth(w) > 0 ? label_->heightForWidth(w) : label_->sizeHint().height(), height());
    label_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

} // namespace tf::app
