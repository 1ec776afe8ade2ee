/*
 * Keeps a window's host as a dynamic property holding a QObject pointer, from which PaneHost is
 * reached by a cross-cast.
 */
#include "app/shell/PaneHost.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace tf::app {

namespace {

const char* const hostProperty = "tfPaneHost";

} // namespace

void PaneHost::attach(QWidget* window, QObject* host)
{
    window->setProperty(hostProperty, QVariant::fromValue(host));
}

QObject* PaneHost::hostObject(const QWidget* window)
{
    return window ? window->property(hostProperty).value<QObject*>() : nullptr;
}

PaneHost* PaneHost::of(const QWidget* window)
{
    // A null object casts to null.
    return dynamic_cast<PaneHost*>(hostObject(window));
}

} // namespace tf::app
