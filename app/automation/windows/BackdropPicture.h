#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace tf::app {

// A view drawn over an opaque grey, as a person sees a see-through popover
// on screen: 8-bit RGBA at the view's device pixel ratio, written whole or
// not at all. Nothing is written for a hidden or empty view.
void renderOnBackdrop(QWidget* view, const QString& path);

// The grey behind a view: dark behind a dark look, else light.
QColor backdropFor(const QWidget* view);

} // namespace tf::app
