#pragma once

class QObject;
class QWidget;

namespace tf::kit::Focus {

// The first widget inside `root` (root included) that takes the keyboard
// by Tab, in focus-chain order; null when there is none.
QWidget* firstIn(QWidget* root);

// Gives the keyboard to the first such widget, else to `root` itself.
void enter(QWidget* root);

// Whether `object` is `root` or one of its descendants.
bool within(const QObject* object, const QObject* root);

} // namespace tf::kit::Focus
