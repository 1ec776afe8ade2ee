/*
 * Shows one flat text button whose click runs the callback given to the constructor. configure()
 * sets its wording, font and colour, then places it again itself, because a new text changes the
 * size hint while the cell may keep its size and get no resize event.
 */
#include "app/tasks/cells/CompletedToggleCell.h"

#include <QPushButton>

namespace tf::app {

CompletedToggleCell::CompletedToggleCell(std::function<void()> toggle, QWidget* parent)
    : QWidget(parent), button_(new QPushButton(this))
{
    button_->setFlat(true);
    button_->setObjectName(QStringLiteral("completedToggle"));
    button_->setCursor(Qt::PointingHandCursor);
    connect(button_, &QPushButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
}

void CompletedToggleCell::configure(bool shown, const RowCellColors& colors)
{
    button_->setText(shown ? tr("Hide completed") : tr("Show completed"));
    button_->setFont(colors.font(13, QFont::Medium));
    button_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0px; color: %1; }")
                               .arg(colors.buttons.name(QColor::HexArgb)));
    button_->adjustSize();
    resizeEvent(nullptr);
}

void CompletedToggleCell::resizeEvent(QResizeEvent*)
{
    const QSize size = button_->sizeHint();
    // Starts 10 pixels from the left; a 40 pixel row with a 20 pixel button gives y = 10.
    button_->setGeometry(10, (height() - size.height()) / 2, size.width(), size.height());
}

} // namespace tf::app
