/*
 * Draws a rounded rectangle as an alpha mask, blurs the mask and colours it into a premultiplied
 * picture. picture() is the way in: it answers from a short list of earlier results and calls
 * make() only for a look that is not in it. make() hands its mask to blurAlpha(), which runs
 * averageLine() over every row and then every column, three times. The list is a static without a
 * lock, so the calls have to stay on one thread.
 */
#include "kit/drawing/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace tf::kit {
namespace {

constexpr std::size_t kept = 12;

// One pass of a moving average of width 2 × reach + 1 along a line of
// `count` values `step` apart, the edges held at zero.
void averageLine(unsigned char* line, int count, int step, int reach, std::vector<int>& scratch)
{
    // The line is overwritten as the window moves, while values behind it are still to be
    // subtracted, so both ends read from a copy. With reach 1, the values 0 0 9 0 0 become 0 3 3 3
    // 0.
    scratch.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i)] = line[i * step];
    }
    const int width = 2 * reach + 1;
    int sum = 0;
    for (int i = 0; i < std::min(reach, count); ++i) {
        sum += scratch[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < count; ++i) {
        if (i + reach < count) {
            sum += scratch[static_cast<std::size_t>(i + reach)];
        }
        if (i - reach - 1 >= 0) {
            sum -= scratch[static_cast<std::size_t>(i - reach - 1)];
        }
        // The sum is at most 255 × width, so the result fits a byte. The division rounds down: a
        // pass may lose a little ink but adds none.
        line[i * step] = static_cast<unsigned char>(sum / width);
    }
}

} // namespace

// Sigma 2 gives (√17 − 1) / 2 ≈ 1.56, so reach 2 and averages 5 wide. A sigma near zero still gets
// reach 1, so some blur is left.
void SoftShadow::blurAlpha(std::vector<unsigned char>& alpha, int width, int height, double sigma)
{
    // Three moving averages of width w have the variance of a Gaussian of
    // sigma² = (w² − 1) / 4.
    const int reach = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            averageLine(alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width, 1, reach,
                scratch);
        }
        for (int x = 0; x < width; ++x) {
            averageLine(alpha.data() + x, height, width, reach, scratch);
        }
    }
}

QImage SoftShadow::make(const Look& look)
{
    const int margin = static_cast<int>(std::ceil(look.blur));
    const QSize outer = look.size + QSize(2 * margin, 2 * margin);
    const QSize pixels(static_cast<int>(std::ceil(outer.width() * look.ratio)),
        static_cast<int>(std::ceil(outer.height() * look.ratio)));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(look.ratio, look.ratio);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(margin, margin, look.size.width(), look.size.height()), look.corner, look.corner);
        painter.fillPath(shape, Qt::black);
    }
    std::vector<unsigned char> alpha(static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y) {
        // QImage pads its rows to four bytes, while blurAlpha() needs them packed `width` apart,
        // hence the copy row by row.
        std::copy_n(mask.constScanLine(y), pixels.width(), alpha.begin() + static_cast<std::ptrdiff_t>(y) * pixels.width());
    }
    // The blur is the shadow's radius, as a layer's shadow radius is: about
    // two standard deviations.
    blurAlpha(alpha, pixels.width(), pixels.height(), look.blur * look.ratio / 2);
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    const QRgb ink = look.color.rgba();
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width()) + static_cast<std::size_t>(x)]
                * qAlpha(ink) / 255;
            // The image format holds premultiplied colours, so the ink is multiplied by its final
            // alpha here.
            line[x] = qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), a));
        }
    }
    shadow.setDevicePixelRatio(look.ratio);
    return shadow;
}

QImage SoftShadow::picture(const Look& look)
{
    static std::deque<std::pair<Look, QImage>> made;
    const auto found = std::find_if(made.begin(), made.end(), [&](const auto& entry) { return entry.first == look; });
    if (found != made.end()) {
        return found->second;
    }
    QImage shadow = make(look);
    made.emplace_front(look, shadow);
    // A hit does not move its entry forward, so the picture made longest ago goes first, however
    // often it was asked for.
    if (made.size() > kept) {
        made.pop_back();
    }
    return shadow;
}

} // namespace tf::kit
