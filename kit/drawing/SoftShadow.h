#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

namespace tf::kit {

// The soft shadow of a rounded rectangle, blurred once and kept: a picture
// `blur` pixels larger than the rectangle on every side, its shadow centred
// in it. A drop shadow effect blurs again at every repaint of what it
// shadows; a view that repaints while typing draws this picture instead.
// Main thread only; the last few pictures asked for are kept.
class SoftShadow {
public:
    struct Look {
        QSize size;
        double corner = 0;
        double blur = 0;
        QColor color;
        qreal ratio = 1;
        bool operator==(const Look&) const = default;
    };

    static QImage picture(const Look& look);
    // The blur of `alpha` (one byte a pixel, `width` a row) in place: three
    // passes of a moving average each way, near enough a Gaussian of
    // standard deviation `sigma` pixels.
    static void blurAlpha(std::vector<unsigned char>& alpha, int width, int height, double sigma);

private:
    static QImage make(const Look& look);
};

} // namespace tf::kit
