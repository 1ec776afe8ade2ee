#pragma once

// Test code only: what a fill lands on when its bytes are compared, no two
// neighbouring pixels alike, so that a blend off by one anywhere shows.

#include <QImage>
#include <QSize>

namespace tf::testing {

inline QImage noisyBackdrop(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 7 + y * 53) & 255, (x * x + y) & 255));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace tf::testing
