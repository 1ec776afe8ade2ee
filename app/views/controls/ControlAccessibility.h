#pragma once

namespace tf::app {

// Tells assistive technology what the drawn controls are where Qt's own
// answer would be wrong: a CountChip is static text (its owner sets the
// name), a SplitPillButton a button that can also show its menu. Installed
// once for the process; the controls call it as they are made.
void installControlAccessibility();

} // namespace tf::app
