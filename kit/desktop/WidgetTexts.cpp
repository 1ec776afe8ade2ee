/*
 * Reads the text the widget has and calls its setter only for a different one, so the widget must
 * not be null.
 */
#include "kit/desktop/WidgetTexts.h"

#include <QString>
#include <QWidget>

namespace tf::kit::WidgetTexts {

void setAccessibleName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
}

void setToolTip(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() != tip) {
        widget->setToolTip(tip);
    }
}

} // namespace tf::kit::WidgetTexts
