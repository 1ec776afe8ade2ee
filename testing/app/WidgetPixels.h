#pragma once

// Test code only: what a widget shows, as pixels. drawn() renders one widget
// (its children included, no window background) at a pixel ratio; the other
// helpers read such images in device-independent pixels where they take a
// rectangle.

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace tf::testing {

inline QImage drawn(QWidget& widget, qreal ratio = 1)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The device pixels for which `keep` holds, as a bounding box in device pixels.
inline QRect pixelBounds(const QImage& image, const std::function<bool(const QColor&)>& keep)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (keep(image.pixelColor(x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The summed alpha of a device-pixel rectangle, in whole pixels' worth.
inline double coverage(const QImage& image, const QRect& devicePixels)
{
    double sum = 0;
    const QRect inside = devicePixels & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            sum += image.pixelColor(x, y).alphaF();
        }
    }
    return sum;
}

// The average colour of the device pixels of a logical rectangle.
inline QColor averageIn(const QImage& image, const QRectF& logical)
{
    const qreal r = image.devicePixelRatio();
    const QRect pixels(int(logical.left() * r), int(logical.top() * r), int(logical.width() * r), int(logical.height() * r));
    double red = 0, green = 0, blue = 0, alpha = 0;
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.redF();
            green += c.greenF();
            blue += c.blueF();
            alpha += c.alphaF();
            ++count;
        }
    }
    if (count == 0) {
        return {};
    }
    return QColor::fromRgbF(float(red / count), float(green / count), float(blue / count), float(alpha / count));
}

// Whether two colours look alike: each channel within `tolerance` of 255.
inline bool similar(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// A top-level window shown and made the active one.
inline bool activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// The pointer arriving over a widget and leaving it.
inline void enter(QWidget& widget)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent event(at, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
}

inline void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

} // namespace tf::testing
