#pragma once

// Drawing a window or view by hand, at twice its size as a high-density
// screen does, for benchmarks that time a step up to its drawn result.

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace tf::bench {

inline QImage canvas(QSize size)
{
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

// The window with its background and children, into `image` made by canvas().
inline void draw(QWidget& window, QImage& image)
{
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

} // namespace tf::bench
