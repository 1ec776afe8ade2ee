#pragma once

#include "kit/drawing/FillLayer.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace tf::app {

// A button on a drawn pane of glass: a rounded rectangle (a capsule unless
// given a corner radius; a circle when it has no title or is asked for
// one) under its icon and title. A circle with an icon shows only the icon,
// tinted with `ink` and scaled down with a button smaller than its height.
// Alignment needs no insets in Qt's layouts, so a circle or an exact frame
// sits exactly where it is put.
class GlassButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit GlassButton(QWidget* parent = nullptr);

    QColor glass() const { return glass_; }
    void setGlass(const QColor& color);
    QColor border() const { return border_; }
    void setBorder(const QColor& color);
    QColor ink() const { return ink_; }
    void setInk(const QColor& color);
    bool isCircle() const { return isCircle_; }
    void setCircle(bool circle);
    // Of a button as tall as the bounds' height less one; none: a capsule.
    std::optional<double> cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(std::optional<double> radius);
    bool exactFrame() const { return exactFrame_; }
    void setExactFrame(bool exact);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawCircleImage(QPainter& painter);

    QColor glass_;
    QColor border_;
    QColor ink_;
    bool isCircle_ = false;
    std::optional<double> cornerRadius_;
    bool exactFrame_ = false;
    // The translucent glass, kept for its size, shape and colour.
    kit::FillLayer glassLayer_;
};

} // namespace tf::app
