/*
 * Builds labels that ignore markup, and recolours one palette role of a widget while its other
 * roles stay as they were.
 */
#include "app/sharing/SheetLabels.h"

#include <QLabel>
#include <QWidget>

namespace tf::app {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void tint(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace tf::app
