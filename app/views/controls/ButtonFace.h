#pragma once

#include <QRectF>
#include <QSize>

class QAbstractButton;
class QColor;
class QPainter;

// What a borderless button shows without any bezel: its icon at its icon
// size, then its title, side by side and centred. The drawn controls put
// their fills behind it and measure from it.
namespace tf::app::ButtonFace {

inline constexpr int iconGap = 4;

// The icon and the title side by side, nothing around them; a title is one
// line of the button's font.
QSize contentSize(const QAbstractButton& button);

// Draws the icon alone, at the icon size, centred in `rect`.
void drawIcon(QPainter& painter, const QAbstractButton& button, const QRectF& rect);

// Draws the icon and the title centred in `rect`, in the button's text
// colour (dimmed while disabled).
void drawContent(QPainter& painter, const QAbstractButton& button, const QRectF& rect);

// Fills `rect` as a pill (ends rounded by half its height), antialiased.
void fillPill(QPainter& painter, const QRectF& rect, const QColor& fill);

} // namespace tf::app::ButtonFace
