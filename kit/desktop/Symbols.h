#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;

// The symbol names the interface uses ("magnifyingglass", "list.bullet",
// "calendar.badge.plus"), drawn from the desktop's freedesktop icon theme
// with Adwaita as the fallback theme, or from our own small drawings where
// no theme has anything close. Symbols are monochrome and take the tint
// they are painted with. An unknown name gives a null icon, and callers
// show nothing in its place.
namespace tf::kit::Symbols {

QIcon icon(const QString& name);

// The symbol for a menu item: drawn in the application palette's text
// colours, as the item's text is. A null icon for an unknown name.
QIcon inkIcon(const QString& name);

// The symbol at `size` (device-independent pixels) in `tint`; a null pixmap
// for an unknown name.
QPixmap pixmap(const QString& name, QSize size, const QColor& tint, qreal devicePixelRatio = 1.0);

// Any icon in one colour: its shape and alpha kept, every pixel `tint`.
QPixmap tinted(const QIcon& source, QSize size, const QColor& tint, qreal devicePixelRatio = 1.0);

// Paints the symbol into `rect` in `tint`; nothing for an unknown name.
void paint(QPainter& painter, const QRect& rect, const QString& name, const QColor& tint);

// Every name the catalogue knows.
QStringList names();

} // namespace tf::kit::Symbols
