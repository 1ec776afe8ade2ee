/*
 * Draws a named symbol in a palette colour picked by the icon's mode. paint() and pixmap() both go
 * through scaledPixmap(), which turns device pixels into points and asks Symbols for the picture.
 * The palette is read anew on each request, so the engine itself holds no colour that could go
 * stale.
 */
#include "kit/desktop/InkIconEngine.h"

#include "kit/desktop/Symbols.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSizeF>

#include <utility>

namespace tf::kit {

InkIconEngine::InkIconEngine(QString symbol) : symbol_(std::move(symbol)) {}

QColor InkIconEngine::ink(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case QIcon::Active:
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
        break;
    }
    return palette.color(QPalette::Active, QPalette::Text);
}

void InkIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // Without a device the ratio is 1. On a screen of ratio 2 a 16 by 16 rectangle asks for 32 by
    // 32 pixels, drawn back into the same rectangle.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap drawn = scaledPixmap(rect.size() * ratio, mode, state, ratio);
    if (!drawn.isNull()) {
        painter->drawPixmap(rect, drawn);
    }
}

QPixmap InkIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

// QIcon asks for the size in device pixels, at the scale they are shown.
QPixmap InkIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    // 32 pixels at scale 2 are 16 points; a scale of 0 or less counts as 1.
    const QSize points = scale > 0 ? (QSizeF(size) / scale).toSize() : size;
    return Symbols::pixmap(symbol_, points, ink(mode), scale > 0 ? scale : 1.0);
}

QIconEngine* InkIconEngine::clone() const
{
    return new InkIconEngine(symbol_);
}

bool InkIconEngine::isNull()
{
    return Symbols::icon(symbol_).isNull();
}

QString InkIconEngine::key() const
{
    return QStringLiteral("tfink");
}

} // namespace tf::kit
