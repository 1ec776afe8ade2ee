/*
 * Colours a widget's text by style sheet and remembers the colour's name in a dynamic property, so
 * that setting the same one again returns early.
 */
#include "app/tasks/cells/RowCellColors.h"

#include <QVariant>
#include <QWidget>

namespace tf::app {

void RowCellColors::setInk(QWidget* widget, const QColor& color)
{
    static const char* const inkProperty = "tfInk";
    const QString name = color.name(QColor::HexArgb);
    if (widget->property(inkProperty).toString() == name) {
        return;
    }
    widget->setProperty(inkProperty, name);
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(name));
}

} // namespace tf::app
