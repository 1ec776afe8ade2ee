/*
 * Measures how long the program has gone without input by filtering the events of the whole
 * application. The filter stamps lastInput_ from the clock, and the answer is the time from that
 * stamp to now.
 */
#include "platform/session/InputIdleSource.h"

#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QEvent>

namespace tf {

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

} // namespace

InputIdleSource::InputIdleSource(const Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), lastInput_(clock.now())
{
    // Without an application object nothing is filtered, and the count just runs on from
    // construction.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool InputIdleSource::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type()))
        lastInput_ = clock_.now();
    // The base filter returns false, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
}

QCoro::Task<std::optional<double>> InputIdleSource::secondsSinceLastInput()
{
    // A wall clock set back behind lastInput_ would give a negative span; it is held at zero.
    co_return std::max(0.0, static_cast<double>(lastInput_.msecsTo(clock_.now())) / 1000.0);
}

} // namespace tf
