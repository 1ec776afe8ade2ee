/*
 * Intercepts the drawing of vertical scroll bars and passes everything else to the base style. For
 * a tall bar it plans which rows to keep, has the base style draw a shortened bar band by band,
 * then copies rows out to full height and lays the result on the painter. While the short bar is
 * drawn, a stored slider rectangle overrides the one the base style would compute. The caller's
 * painter is not drawn on until the full picture is ready, so every earlier way out can hand the
 * bar to the base style.
 */
#include "kit/drawing/ScrollBarStyle.h"

#include "kit/drawing/FillLayer.h"

#include <QApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace tf::kit {
namespace {

// The rows either side of a part's edge that its outlines may touch.
constexpr int edgeRows = 3;
// A run of alike rows, drawn this long in the short bar.
constexpr int runRows = 2;
// Device rows a band of the short bar holds: its fills stay under Qt's 96
// spans with a few spans a row.
constexpr int bandPixels = 32;
// A bar this short (in device rows) has no fill Qt would split.
constexpr int splitRows = 64;

// The device pixels per coordinate when the painter maps coordinates onto
// whole device pixels by a whole scale and blends as it always does.
std::optional<int> wholeRatio(const QPainter& painter)
{
    // Scale must be the same whole number from 1 to 4 both ways, and the offset whole, so that
    // each coordinate row is a whole number of device rows that can be copied. Opacity and blend
    // mode must be the defaults because the parts are drawn on a separate image.
    const QTransform t = painter.deviceTransform();
    const qreal ratio = t.m11();
    const bool whole = t.type() <= QTransform::TxScale && ratio >= 1 && ratio <= 4 && ratio == std::round(ratio)
                       && t.m22() == ratio && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy())
                       && painter.opacity() == 1.0
                       && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    return whole ? std::optional<int>(int(ratio)) : std::nullopt;
}

// Reads pixels as 32-bit values, so the image must be in a format such as premultiplied ARGB.
bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

ScrollBarStyle* ScrollBarStyle::shared()
{
    static ScrollBarStyle* style = [] {
        auto* made = new ScrollBarStyle;
        // The application becomes the parent and deletes the style, so the application must exist
        // at the first call.
        made->setParent(qApp);
        return made;
    }();
    return style;
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                     const QWidget* widget) const
{
    // The base style asks for the slider's place while it draws. Computed from the scroll values
    // in the short bar it would land on other rows than the plan's, so the planned rectangle is
    // returned instead.
    if (control == CC_ScrollBar && part == SC_ScrollBarSlider && shortSlider_) {
        return *shortSlider_;
    }
    return QProxyStyle::subControlRect(control, option, part, widget);
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control == CC_ScrollBar && bar && painter && drawnShort(*bar, *painter, widget)) {
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// The bar's rows in order: those near an edge of a part kept, the alike
// runs between them drawn `runRows` long.
ScrollBarStyle::Short ScrollBarStyle::shortened(const QStyleOptionSlider& bar, const QWidget* widget) const
{
    // Take a bar of 300 rows from 0, a slider on rows 100 to 199 and no buttons. Rows 0–2, 97–102,
    // 197–202 and 297–299 are kept, 18 in all, and the three runs between them take 2 rows each,
    // so the short bar is 24 rows high. The slider then starts at row 8 and is 8 rows high.
    const QRect whole = bar.rect;
    const QRect sub = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSubLine, widget);
    const QRect add = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarAddLine, widget);
    const QRect slider = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
    std::vector<std::pair<int, int>> keep;
    const auto around = [&](int from, int to) {
        // Ranges are half-open, with `to` just past the last row, and are cut to the bar.
        keep.emplace_back(std::max(whole.top(), from), std::min(whole.bottom() + 1, to));
    };
    for (const int edge : {whole.top(), whole.bottom() + 1, slider.top(), slider.bottom() + 1}) {
        around(edge - edgeRows, edge + edgeRows);
    }
    for (const QRect& button : {sub, add}) {
        if (button.isValid()) {
            // Buttons are kept whole, since the rows of an arrow differ from each other.
            around(button.top() - edgeRows, button.bottom() + 1 + edgeRows);
        }
    }
    // Sorted by start, overlapping ranges can be merged in one pass: `next` is the first row not
    // yet planned and `to` the first free row of the short bar.
    std::sort(keep.begin(), keep.end());
    Short plan;
    int next = whole.top();
    int to = 0;
    for (const auto& [from, until] : keep) {
        if (until <= next) {
            continue;
        }
        const int start = std::max(from, next);
        if (start > next) {
            // A gap of a single row stays one row; it is never made longer than it was.
            const int run = std::min(start - next, runRows);
            plan.kept.push_back({next, start - next, to, true});
            to += run;
        }
        plan.kept.push_back({start, until - start, to, false});
        to += until - start;
        next = until;
    }
    if (next <= whole.bottom()) {
        plan.kept.push_back({next, whole.bottom() + 1 - next, to, true});
        to += std::min(whole.bottom() + 1 - next, runRows);
    }
    plan.height = to;
    const auto mapped = [&](int row) {
        for (const Kept& k : plan.kept) {
            if (row < k.from + k.length) {
                // Any row inside a run maps to the run's first row, and a kept row keeps its
                // distance from the start of its stretch.
                return k.run ? k.to : k.to + (row - k.from);
            }
        }
        return plan.height;
    };
    plan.slider = QRect(slider.left(), whole.top() + mapped(slider.top()), slider.width(),
                        mapped(slider.bottom() + 1) - mapped(slider.top()));
    return plan;
}

QImage ScrollBarStyle::shortPicture(const QStyleOptionSlider& bar, const Short& plan, const Device& device,
                                    const QWidget* widget) const
{
    const int ratio = device.ratio;
    const qreal deviceRatio = device.deviceRatio;
    const QPainter::RenderHints hints = device.hints;
    QStyleOptionSlider shortBar = bar;
    // Only the height changes; the scroll values stay those of the real bar.
    shortBar.rect.setHeight(plan.height);
    QImage picture(bar.rect.width() * ratio, plan.height * ratio, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        return picture;
    }
    // A ratio of 2 gives bands of 16 rows, 32 device rows; a ratio of 3 gives 10 rows, 30 device
    // rows.
    const int bandRows = std::max(1, bandPixels / ratio);
    // Must be set before the base style draws and cleared afterwards, or later queries for a real
    // bar's slider would get the short one.
    shortSlider_ = plan.slider;
    for (int top = 0; top < plan.height; top += bandRows) {
        QImage band(picture.width(), std::min(bandRows, plan.height - top) * ratio, QImage::Format_ARGB32_Premultiplied);
        // The style sizes some parts (its arrows) by the device's ratio, which
        // differs from the painter's scale when a window is drawn larger.
        band.setDevicePixelRatio(deviceRatio);
        band.fill(Qt::transparent);
        {
            QPainter into(&band);
            into.setRenderHints(hints);
            // Together with the band's own device ratio this makes the full scale: with a painter
            // scale of 2 on a device of ratio 1 it is 2, on a device of ratio 2 it is 1.
            into.scale(ratio / deviceRatio, ratio / deviceRatio);
            // Shifts the bar so that its row `top` falls on the band's first row.
            into.translate(-bar.rect.left(), -(bar.rect.top() + top));
            // Called on the base class by name; this class's own override would try to shorten the
            // bar again.
            QProxyStyle::drawComplexControl(CC_ScrollBar, &shortBar, &into, widget);
        }
        for (int y = 0; y < band.height(); ++y) {
            // Band and picture have the same width and format, so their lines are equally long.
            std::memcpy(picture.scanLine(top * ratio + y), band.constScanLine(y), std::size_t(band.bytesPerLine()));
        }
    }
    shortSlider_.reset();
    return picture;
}

bool ScrollBarStyle::drawnShort(const QStyleOptionSlider& bar, QPainter& painter, const QWidget* widget) const
{
    const std::optional<int> ratio = wholeRatio(painter);
    // At a ratio of 2, a bar of 32 rows is 64 device rows and is left to the base style; one of 33
    // rows is shortened.
    if (bar.orientation != Qt::Vertical || !ratio || bar.rect.height() * *ratio <= splitRows || bar.rect.isEmpty()) {
        return false;
    }
    const Short plan = shortened(bar, widget);
    // The style's arrows are scaled smoothly or not as the painter says.
    const Device device{*ratio, painter.device() ? painter.device()->devicePixelRatio() : 1.0, painter.renderHints()};
    const QImage picture = shortPicture(bar, plan, device, widget);
    // Opaque pixels do not depend on what lies beneath them; with translucent ones the backdrop
    // would count, so the base style draws the bar itself.
    if (picture.isNull() || !opaque(picture)) {
        return false;
    }
    QImage whole(picture.width(), bar.rect.height() * *ratio, QImage::Format_ARGB32_Premultiplied);
    if (whole.isNull()) {
        return false;
    }
    for (const Kept& k : plan.kept) {
        for (int row = 0; row < k.length; ++row) {
            // A run repeats its first row for its whole length; other stretches advance row by
            // row. At a ratio of 2, each row is two device lines, both copied.
            const int from = (k.run ? k.to : k.to + row) * *ratio;
            const int at = (k.from - bar.rect.top() + row) * *ratio;
            for (int s = 0; s < *ratio; ++s) {
                std::memcpy(whole.scanLine(at + s), picture.constScanLine(from + s), std::size_t(whole.bytesPerLine()));
            }
        }
    }
    // Makes the picture measure the bar's own width and height in coordinates when it is laid.
    whole.setDevicePixelRatio(*ratio);
    FillLayer::lay(painter, QPointF(bar.rect.topLeft()), whole);
    return true;
}

} // namespace tf::kit
