#include "app/tasks/TaskCell.h"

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
    const QString text = content.task.title;
    title_->setFont(font);
    QPalette colours = title_->palette();
    colours.setColor(QPalette::WindowText, ink);
    title_->setPalette(colours);
    const QString shown = title_->fontMetrics().elidedText(text, Qt::ElideRight, std::max(title_->width(), 1));
    title_->setText(title_->width() > 1 ? shown : text);
    title_->setToolTip(shown == text ? QString() : text);
    setAccessibleName(text);
}

} // namespace tf::app
