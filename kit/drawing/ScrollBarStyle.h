#pragma once

#include <QPainter>
#include <QProxyStyle>

#include <optional>
#include <vector>

class QImage;
class QStyleOptionSlider;

namespace tf::kit {

// The application's style with its vertical scroll bars drawn to the same
// bytes without Qt's fill helpers. A tall bar's gradients and edges are fills
// of more rows than the 96 spans from which Qt 6.4's raster engine hands a
// fill to its global pool, and the window's thread waits for every piece.
// Along a vertical bar the rows between its parts' edges are alike, so the
// style draws the bar shortened (those runs two rows long) in bands too
// short to be split, on the painting thread, stretches the runs back and
// lays the picture. Where that could not give the same bytes (another
// orientation, a turned or faded painter, a picture not opaque), the style
// underneath draws the bar.
class ScrollBarStyle : public QProxyStyle {
public:
    // The one instance, for QWidget::setStyle; it lives as long as the
    // application.
    static ScrollBarStyle* shared();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;

private:
    ScrollBarStyle() = default;

    // Rows of the bar (from, length) at `to` in the short bar: as they are,
    // or a run of alike rows all shown by the row at `to`.
    struct Kept {
        int from;
        int length;
        int to;
        bool run;
    };
    struct Short {
        std::vector<Kept> kept;
        int height;
        QRect slider;
    };

    Short shortened(const QStyleOptionSlider& bar, const QWidget* widget) const;
    bool drawnShort(const QStyleOptionSlider& bar, QPainter& painter, const QWidget* widget) const;
    // What the style underneath would see of the painter: its scale, its
    // device's ratio and its hints.
    struct Device {
        int ratio;
        qreal deviceRatio;
        QPainter::RenderHints hints;
    };
    QImage shortPicture(const QStyleOptionSlider& bar, const Short& plan, const Device& device,
                        const QWidget* widget) const;

    // The short bar's slider while it is drawn.
    mutable std::optional<QRect> shortSlider_;
};

} // namespace tf::kit
