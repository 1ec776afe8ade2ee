#pragma once

class QWidget;

namespace tf::kit::Focus {

// The first widget inside `root` (root included) that takes the keyboard
// by Tab, in focus-chain order; null when there is none.
QWidget* firstIn(QWidget* root);

// Gives the keyboard to the first such widget, else to `root` itself.
void enter(QWidget* root);

} // namespace tf::kit::Focus
