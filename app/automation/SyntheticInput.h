#pragma once

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>

class QMouseEvent;
class QWidget;

namespace tf::app {

// A script's clicks and typing, delivered the way the window system
// delivers a person's: mouse events to the window's handle, text as input
// method commits to the focused widget. Main thread only.
namespace SyntheticInput {

// A left-button press or release at `at` (window coordinates) of `window`,
// no modifiers, one click, stamped with the time since boot; none for a
// window without a handle or another type.
std::unique_ptr<QMouseEvent> makeMouseEvent(QEvent::Type type, QWidget* window, QPointF at);

// The sent click: the window comes to the front and takes the focus, the
// release is queued and the press delivered at once; the queued release is
// then taken, so the whole click has happened when this returns.
void sendClick(QWidget* window, QPointF at);

// The posted click: press and release queued, handled when the event loop
// next runs.
void postClick(QWidget* window, QPointF at);

// The grapheme clusters of a text, in order.
QStringList graphemes(const QString& text);

// One input method commit of `text` to `target`, as a keyboard's input
// method delivers a typed character.
void commitText(QWidget* target, const QString& text);

// Where typing goes: the widget asked before every character.
using TypingTarget = std::function<QWidget*()>;

// Types `lines`: a Return between two lines, and each character of a line
// as one input method commit to the target, with a drain after each.
QCoro::Task<void> typeLines(QStringList lines, TypingTarget target);

} // namespace SyntheticInput
} // namespace tf::app
