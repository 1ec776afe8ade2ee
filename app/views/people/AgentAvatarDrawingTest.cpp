/*
 * Checks the agent face by path bounds and by the pixels it leaves on small transparent images.
 * boundsOf() finds the area painted in one exact colour, which lets the tests compare where the
 * eyes and the hexagon land. The tests cover the fit into a rectangle, the two directions of y,
 * the colours of both looks and the plain shift of an outline.
 */
#include "app/views/people/AgentAvatarDrawing.h"

#include "app/shell/ThemeColor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;

namespace {

// Compares colours exactly, so a blended pixel would not count. Without a match the result is an
// empty rectangle; uniting that with the first matching pixel gives just that pixel.
QRect boundsOf(const QImage& image, const QColor& colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and leftover pixels could match the colour being looked
    // for.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(AgentAvatarDrawing, HexagonInAWideRectangleIsScaledByHeightAndCentred)
{
    // The design square's own outline: flat sides inset, standing on points.
    const QRectF design = agentHexagonPath(QRectF(0, 0, 20, 20), true).boundingRect();
    EXPECT_NEAR(design.left(), AgentAvatar::hexagonInset, 0.01);
    EXPECT_NEAR(design.right(), 20 - AgentAvatar::hexagonInset, 0.01);
    EXPECT_NEAR(design.center().y(), 10, 0.3);

    struct Case {
        QRectF rect;
        double scale;
        QPointF origin;
    };
    // The origin is where the centred square starts. In the wide case that is (100 - 40) / 2 = 30
    // from the left, in the tall one 5 + (80 - 40) / 2 = 25 from the top. The last rectangle is
    // square, so its scale is 8 / 20 = 0.4 and its own corner is the origin.
    const std::vector<Case> cases = {
        {QRectF(0, 0, 100, 40), 2, QPointF(30, 0)},
        {QRectF(10, 5, 40, 80), 2, QPointF(10, 25)},
        {QRectF(-4, 3, 8, 8), 0.4, QPointF(-4, 3)},
    };
    for (const auto& c : cases) {
        for (bool flipped : {true, false}) {
            const QRectF box = agentHexagonPath(c.rect, flipped).boundingRect();
            const QRectF want(c.origin.x() + design.left() * c.scale, c.origin.y() + design.top() * c.scale,
                design.width() * c.scale, design.height() * c.scale);
            EXPECT_NEAR(box.left(), want.left(), 0.01) << c.rect.width() << "x" << c.rect.height() << " " << flipped;
            EXPECT_NEAR(box.width(), want.width(), 0.01);
            EXPECT_NEAR(box.height(), want.height(), 0.01);
            // Mirroring swaps the margins above and below the outline, so top is not compared; the
            // centre may be off by the 0.3 design units allowed above, times the scale.
            EXPECT_NEAR(box.center().y(), c.rect.center().y(), 0.3 * c.scale);
        }
    }
}

TEST(AgentAvatarDrawing, FlippedAndUnflippedEyesLandOnTheSamePixelsOnceMirrored)
{
    // A view with y growing upwards draws unflipped under a mirrored painter:
    // the face it shows must be the one a flipped view draws directly.
    const QRectF rect(0, 0, 60, 60);
    for (bool dark : {false, true}) {
        for (const auto& eyes : {AgentAvatar::stillEyes(std::nullopt), AgentAvatar::eyes(AgentWorkStatus::working, 0.4, false, 0.3)}) {
            QImage flipped = canvas(60, 60);
            {
                // The painter has a scope of its own so that it has finished before the image is
                // read.
                QPainter p(&flipped);
                drawAgentEyes(p, eyes, rect, true, dark);
            }
            QImage mirrored = canvas(60, 60);
            {
                QPainter p(&mirrored);
                // Together the two calls map y to 60 - y. In the other order y would become -60 -
                // y, outside the image.
                p.translate(0, 60);
                p.scale(1, -1);
                drawAgentEyes(p, eyes, rect, false, dark);
            }
            const QColor eye = agentEyeColor(dark);
            const QRect a = boundsOf(flipped, eye);
            // Two empty rectangles would compare equal, so this makes sure that something was
            // drawn.
            EXPECT_FALSE(a.isEmpty());
            EXPECT_EQ(a, boundsOf(mirrored, eye));
        }
    }
}

TEST(AgentAvatarDrawing, WholeFaceTakesTheLookColoursAndDrawsEyesOnlyWhenStill)
{
    struct Case {
        bool dark;
        bool still;
    };
    for (const auto& c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
        QImage image = canvas(80, 80);
        {
            QPainter p(&image);
            EXPECT_TRUE(drawAgentAvatar(p, AgentColor::teal, c.still, c.dark, QRectF(0, 0, 80, 80)));
        }
        const QColor body = themeColor(AgentColor(AgentColor::teal).hex(c.dark));
        const QRect hexagon = boundsOf(image, body);
        EXPECT_FALSE(hexagon.isEmpty());
        const QRect eyes = boundsOf(image, agentEyeColor(c.dark));
        // Both directions matter: eyes must be there when still, and no pixel may have their
        // colour otherwise.
        EXPECT_EQ(!eyes.isEmpty(), c.still) << c.dark;
        if (c.still) {
            EXPECT_TRUE(hexagon.contains(eyes));
            EXPECT_EQ(eyes, boundsOf(image, agentEyeColor(c.dark)).intersected(hexagon));
        }
    }
    // Literal values, because the checks above take their colour from agentEyeColor() itself and
    // would follow it if it changed.
    EXPECT_EQ(agentEyeColor(true), QColor(0x1D, 0x23, 0x20));
    EXPECT_EQ(agentEyeColor(false), QColor(Qt::white));
}

TEST(AgentAvatarDrawing, OutlineMovesWithoutScalingOrMirroring)
{
    const std::vector<AgentAvatar::Segment> outline = {PathSegment::Move{1, 2}, PathSegment::Line{5, 2},
        PathSegment::Quad{6, 3, 5, 6}, PathSegment::Close{}};
    const QPainterPath path = cgPath(outline, 10, -1);
    // Qt stores a quadratic curve as a cubic one, which takes three elements, so the count is only
    // given a lower limit.
    ASSERT_GE(path.elementCount(), 4);
    // (1, 2) moved by (10, -1).
    EXPECT_EQ(path.elementAt(0), QPointF(11, 1));
    EXPECT_EQ(path.elementAt(1), QPointF(15, 1));
    // The curve ends at y = 6, which the shift brings to 5, the lowest point of the outline.
    EXPECT_TRUE(path.boundingRect().bottom() <= 5.0 && path.boundingRect().bottom() > 4.9);
    EXPECT_TRUE(cgPath({}, 3, 3).isEmpty());
}
