#pragma once

class QAbstractButton;
class QString;

namespace tf::app {

// What assistive technology hears of the date controls: a MonthGrid is a
// grid, a DayCell a button with its long date as name and "selected" as the
// value of the chosen day, a WhenRow a check box checked while its switch is
// on. Installed once for the process; the controls call it as they are made.
void installDueAccessibility();

// Gives a button a value of its own for assistive technology (a pull-down's
// choice, the reminder day); a change of it is told as a value change.
void setAccessibleValue(QAbstractButton* button, const QString& value);

} // namespace tf::app
