/*
 * Makes mouse and text events and hands them to Qt in the program itself. Clicks go to the native
 * window handle, so Qt finds the widget under the point as for a real click; typing goes straight
 * to the widget a callback names. A sent click is finished on return, while a posted click and
 * typed lines need a running event loop.
 */
#include "app/automation/SyntheticInput.h"

#include "app/automation/Drain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <QWindow>

namespace tf::app::SyntheticInput {

namespace {

// The monotonic clock's reference on Linux is the boot.
quint64 sinceBoot()
{
    // A timer just started holds the present moment, so its distance from the reference is the
    // current time.
    QElapsedTimer timer;
    timer.start();
    return quint64(timer.msecsSinceReference());
}

QWindow* handleOf(QWidget* window)
{
    // Any widget will do, as its top-level window is looked up. The result is null until that
    // window has a native handle, which it normally gets when first shown.
    return window ? window->window()->windowHandle() : nullptr;
}

void sendReturn(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &release);
}

void commit(QWidget* target, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

std::unique_ptr<QMouseEvent> makeMouseEvent(QEvent::Type type, QWidget* window, QPointF at)
{
    QWindow* handle = handleOf(window);
    if (!handle || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)) {
        return nullptr;
    }
    // Qt's set of held buttons describes the state after the event: the left one is down after a
    // press, none after a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    // The point serves as local and as scene position, because the receiver is the window itself.
    auto event = std::make_unique<QMouseEvent>(
        type, at, at, handle->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    event->setTimestamp(sinceBoot());
    return event;
}

namespace {

// Qt keeps one record of the mouse that every event made writes to, and a
// queued event is placed from it when delivered: made ahead, a second click
// would move the first. So each event is made when its turn in the queue
// comes.
void postMouseEvent(QPointer<QWidget> window, QEvent::Type type, QPointF at)
{
    QMetaObject::invokeMethod(
        qApp,
        [window, type, at] {
            // The window may be deleted while the call waits in the queue. The pointer is then
            // null and the event is dropped.
            std::unique_ptr<QMouseEvent> event = window ? makeMouseEvent(type, window, at) : nullptr;
            if (event) {
                QCoreApplication::sendEvent(handleOf(window), event.get());
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void sendClick(QWidget* window, QPointF at)
{
    if (!window) {
        return;
    }
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    // Both are made before either is delivered, so a window without a handle gets no half click.
    std::unique_ptr<QMouseEvent> press = makeMouseEvent(QEvent::MouseButtonPress, top, at);
    std::unique_ptr<QMouseEvent> release = makeMouseEvent(QEvent::MouseButtonRelease, top, at);
    if (!press || !release) {
        return;
    }
    QWindow* handle = handleOf(top);
    // The queue takes ownership of the posted release; the press is only lent for the call and
    // freed at the end of this function.
    QCoreApplication::postEvent(handle, release.release());
    QCoreApplication::sendEvent(handle, press.get());
    // A control tracking the press finds the release waiting, as it would
    // in a tracking loop.
    if (handle) {
        // Takes just the releases waiting for this window; other queued events keep their turn.
        QCoreApplication::sendPostedEvents(handle, QEvent::MouseButtonRelease);
    }
}

void postClick(QWidget* window, QPointF at)
{
    if (!handleOf(window)) {
        return;
    }
    postMouseEvent(QPointer<QWidget>(window), QEvent::MouseButtonPress, at);
    postMouseEvent(QPointer<QWidget>(window), QEvent::MouseButtonRelease, at);
}

QStringList graphemes(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder gives -1 past the end, so an empty text yields no clusters.
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

void commitText(QWidget* target, const QString& text)
{
    if (target) {
        commit(target, text);
    }
}

// Both parameters are taken by value: the coroutine is suspended at each drain and may outlive the
// caller's arguments.
QCoro::Task<void> typeLines(QStringList lines, TypingTarget target)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // Asked anew each time, since the step before may have moved the focus. With no target
            // the keystroke is dropped and typing goes on.
            if (QPointer<QWidget> to = target()) {
                sendReturn(to);
            }
        }
        for (const QString& character : graphemes(lines.at(i))) {
            if (QPointer<QWidget> to = target()) {
                commit(to, character);
            }
            // Lets the effects of this character, such as a focus change, happen before the target
            // is asked again.
            co_await drain();
        }
    }
}

} // namespace tf::app::SyntheticInput
