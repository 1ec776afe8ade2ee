/*
 * Recolours a widget's text through two palette roles: WindowText for labels, Text for fields.
 */
#include "app/signin/TextInk.h"

#include <QPalette>
#include <QWidget>

namespace tf::app {

void setTextInk(QWidget* view, const QColor& color)
{
    QPalette p = view->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    view->setPalette(p);
}

} // namespace tf::app
