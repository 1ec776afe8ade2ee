#pragma once

#include "app/views/controls/ThemeDrawn.h"

#include <QColor>
#include <QWidget>

class QGraphicsDropShadowEffect;

namespace tf::app {

// A rounded card under a pane's content, with a hairline border and, when
// `shadowed`, a soft shadow that follows its shape and bounds. It remembers
// the look its owner coloured it with.
class CardView : public QWidget, public ThemeDrawn {
    Q_OBJECT

public:
    // The shadow when shown: its opacity, blur radius and vertical offset,
    // counted upwards as a layer's is (−1: one pixel below the card).
    struct ShadowLook {
        float opacity = 0.05f;
        double radius = 1.5;
        double y = -1;
        bool operator==(const ShadowLook&) const = default;
    };

    explicit CardView(QWidget* parent = nullptr);

    std::optional<QString> drawnTheme() const override { return drawnTheme_; }
    void setDrawnTheme(std::optional<QString> key) { drawnTheme_ = std::move(key); }

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);
    QColor border() const { return border_; }
    void setBorder(const QColor& color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    bool shadowed() const { return shadowed_; }
    void setShadowed(bool shadowed);
    // Takes effect at the next updateShadow() or change of `shadowed`.
    const ShadowLook& shadowLook() const { return shadowLook_; }
    void setShadowLook(const ShadowLook& look) { shadowLook_ = look; }

    // Shows the shadow with the current look when shadowed, none otherwise.
    void updateShadow();
    // The effect drawing the shadow, none while not shadowed.
    QGraphicsDropShadowEffect* shadow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> drawnTheme_;
    QColor fill_;
    QColor border_;
    double radius_ = 16;
    bool shadowed_ = false;
    ShadowLook shadowLook_;
};

} // namespace tf::app
