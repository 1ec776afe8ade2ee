#pragma once

namespace tf::app {

// What assistive technology hears of the date controls: a MonthGrid is a
// grid, a DayCell a button with its long date as name and "selected" as the
// value of the chosen day, a WhenRow a check box checked while its switch is
// on. Installed once for the process; the controls call it as they are made.
void installDueAccessibility();

} // namespace tf::app
