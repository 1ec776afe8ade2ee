#pragma once

#include <QPointF>
#include <QRectF>

namespace tf::kit {

// Geometry written with the origin at the bottom left and y growing upwards,
// placed on Qt's top-down coordinates. The bottom-up space spans the same
// numbers as `frame` (x from its left, y from its top() to its bottom()
// values), only counted upwards: its maxY() is the frame's top edge on
// screen. Every conversion of such geometry goes through here.
class BottomUp {
public:
    explicit BottomUp(const QRectF& frame) : frame_(frame) {}

    double minX() const { return frame_.left(); }
    double minY() const { return frame_.top(); }
    double maxY() const { return frame_.bottom(); }

    double y(double upward) const { return frame_.top() + frame_.bottom() - upward; }
    QPointF point(double x, double upward) const { return {x, y(upward)}; }
    // A rectangle given by its bottom-left corner.
    QRectF rect(double x, double upward, double width, double height) const
    {
        return {x, y(upward) - height, width, height};
    }
    // A distance along y keeps its length and changes direction.
    static double dy(double upward) { return -upward; }
    // A turn that is anticlockwise for positive degrees as Qt's, which is
    // clockwise for positive degrees on screen.
    static double turn(double degrees) { return -degrees; }

private:
    QRectF frame_;
};

} // namespace tf::kit
