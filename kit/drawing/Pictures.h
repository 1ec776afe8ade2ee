#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

// PNG pictures of what the program shows, for the automation mode and for
// review: 8-bit RGBA, written whole or not at all (an earlier file at the
// path is replaced). Neither routine reports anything: a picture that cannot
// be made or written is simply missing. Main thread only.
namespace tf::kit::Pictures {

// The window of `widget` as the user sees its content, at the window's
// device pixel ratio: the window manager draws the title bar, so it is not
// in the picture. Pixels the window leaves transparent carry the window
// colour of its palette, light or dark. The caret of a focused, editable,
// visible text field with nothing selected is drawn as a bar 2 pixels wide
// (Qt's own caret blinks, so a picture cannot count on it). A hidden or
// empty window gives no picture.
void renderPNG(QWidget* widget, const QString& path);

// One widget at exactly two pixels per device-independent pixel, whatever
// the screen; what it does not draw stays transparent. No caret.
void renderViewPNG(QWidget* view, const QString& path);

// The picture renderViewPNG writes, as an image (premultiplied ARGB, its
// device pixel ratio 2); none for a widget without an area.
std::optional<QImage> renderView(QWidget* view);

} // namespace tf::kit::Pictures
