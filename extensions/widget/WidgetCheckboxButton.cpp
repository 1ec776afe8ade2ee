/*
 * Sets up a button that is found by its accessible name only: the mouse passes through and Tab
 * skips it.
 */
#include "extensions/widget/WidgetCheckboxButton.h"

namespace tf::widget {

WidgetCheckboxButton::WidgetCheckboxButton(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent)
{
    setAccessibleName(accessibleName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Has to exist even though it is empty, since QAbstractButton leaves paintEvent pure virtual.
void WidgetCheckboxButton::paintEvent(QPaintEvent*) {}

} // namespace tf::widget
