/*
 * Draws a to-do's title on one line and fits it to the width again whenever the cell is given
 * content or resized.
 */
#include "app/tasks/TaskCell.h"

#include "app/tasks/RowCellColors.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tf::app {

TaskCell::TaskCell(QWidget* parent) : QWidget(parent), title_(new QLabel(this))
{
    setObjectName(identifier);
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(title_, 1);
}

void TaskCell::configure(const TaskRowContent& content, const QColor& ink, const QFont& font)
{
    content_ = content;
    // The font goes on before showTitle, which measures the text with the label's metrics.
    title_->setFont(font);
    RowCellColors::setInk(title_, ink);
    setAccessibleName(content.task.title);
    showTitle();
}

void TaskCell::showTitle()
{
    // One line: a long title ends in an ellipsis at the width it has.
    const QString& text = content_.task.title;
    // 32 is the left and right margin of 16 each: a cell 200 wide leaves 168. Without any room the
    // full text is set, and the next resize shortens it.
    const int room = contentsRect().width() - 32;
    const QString shown = room > 0 ? title_->fontMetrics().elidedText(text, Qt::ElideRight, room) : text;
    title_->setText(shown);
    title_->setToolTip(shown == text ? QString() : text);
}

void TaskCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showTitle();
}

} // namespace tf::app
