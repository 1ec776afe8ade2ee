/*
 * Checks that a fill laid through a FillLayer leaves the same pixels as the fill drawn directly.
 * laid() and direct() start from the same backdrop and move the painter alike, so their images
 * differ only if the layer blends differently. The first two tests also hold Qt's global thread
 * pool, to tell a paint that waits for it from one that does not. The others go through the
 * changes that make a layer draw anew and the painters for which it draws directly.
 */
#include "kit/drawing/FillLayer.h"

#include "testing/desktop/HeldGlobalPool.h"
#include "testing/desktop/NoisyBackdrop.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

namespace tf::kit {
namespace {

using testing::HeldGlobalPool;
using testing::noisyBackdrop;

// The colour stands apart from the fill, so that a test can draw the same shape in another colour.
struct Shape {
    const char* name;
    QRectF bounds;
    QColor color;
    std::function<void(QPainter&, const QRectF&, const QColor&)> fill;
};

void roundedButton(QPainter& p, const QRectF& r, const QColor& color)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The inset of half a pixel runs the edge through the outermost pixels, which makes them
    // partly covered. The radius shrinks with it to stay half the height: 28 high becomes 27, with
    // a radius of 13.5.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2 - 0.5, r.height() / 2 - 0.5);
}

// Later tests take the circle and the capsule by index, so those two must stay first and second.
// The opaque rectangle is higher than one strip of lay(): at ratio 1 its 140 rows go down as five
// strips of 24 and one of 20.
const Shape shapes[] = {
    {"translucent circle", {0, 0, 28, 28}, QColor(0, 0, 0, 30), roundedButton},
    {"translucent capsule", {0, 0, 120, 28}, QColor(255, 255, 255, 140), roundedButton},
    {"tinted wash with corners", {0, 0, 30, 26}, QColor(40, 90, 200, 13),
     [](QPainter& p, const QRectF& r, const QColor& color) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(Qt::NoPen);
         p.setBrush(color);
         p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
     }},
    {"opaque rectangle", {0, 0, 60, 140}, QColor(10, 200, 30), [](QPainter& p, const QRectF& r, const QColor& c) { p.fillRect(r, c); }},
};

// The fill laid by a layer, and drawn directly, at `at` on the backdrop.
QImage laid(FillLayer& layer, const Shape& shape, const QColor& color, QPointF at, qreal ratio)
{
    QImage image = noisyBackdrop(QSize(160, 160), ratio);
    QPainter painter(&image);
    painter.translate(at);
    // The key names the colour alone, so one layer must not be given two shapes with equal bounds
    // and colour: it would lay the first one's image for both.
    layer.paint(painter, shape.bounds, color.name(QColor::HexArgb),
                [&](QPainter& into) { shape.fill(into, shape.bounds, color); });
    return image;
}

QImage direct(const Shape& shape, const QColor& color, QPointF at, qreal ratio)
{
    QImage image = noisyBackdrop(QSize(160, 160), ratio);
    QPainter painter(&image);
    painter.translate(at);
    shape.fill(painter, shape.bounds, color);
    return image;
}

TEST(FillLayer, ALaidFillEndsWhileQtsPoolIsHeldAndHasTheBytesOfTheFillDrawnDirectly)
{
    for (const Shape& shape : shapes) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(shape.name) + " at ratio " + std::to_string(ratio));
            // Drawn before the pool is held, as a direct fill may have to wait for it.
            const QImage expected = direct(shape, shape.color, QPointF(7, 13), ratio);
            // A new layer each time, so that its image is drawn while the pool is held and not
            // taken from an earlier round.
            FillLayer layer;
            QImage image;
            {
                HeldGlobalPool held;
                image = laid(layer, shape, shape.color, QPointF(7, 13), ratio);
                EXPECT_EQ(held.release(), 0);
            }
            EXPECT_TRUE(image == expected);
        }
    }
}

// The harness itself: the same button drawn directly waits for the pool.
TEST(FillLayer, TheTranslucentButtonDrawnDirectlyWaitsForQtsPool)
{
    HeldGlobalPool held(300);
    // At ratio 2 the circle of 27 covers 54 device rows, and with edge spans beside the inner ones
    // that passes the 96 spans from which Qt splits a fill.
    direct(shapes[0], shapes[0].color, QPointF(7, 13), 2.0);
    EXPECT_GT(held.release(), 0);
}

TEST(FillLayer, ANewKeyPlaceOrPixelRatioDrawsTheLayerAgain)
{
    const Shape& shape = shapes[1];
    const QColor other(200, 30, 30, 90);
    struct Step {
        const char* name;
        QColor color;
        QPointF at;
        qreal ratio;
    };
    // One layer goes through all the steps. The move to (20, 3) changes neither key, bounds nor
    // ratio, so there the kept image is laid at the new place; the other steps draw it again. The
    // last one does so too, as a layer keeps one image and the first is gone by then.
    const Step steps[] = {
        {"first", shape.color, {7, 13}, 1.0},
        {"another colour", other, {7, 13}, 1.0},
        {"elsewhere", other, {20, 3}, 1.0},
        {"twice the pixels", other, {20, 3}, 2.0},
        {"back to the first", shape.color, {7, 13}, 1.0},
    };
    FillLayer layer;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(laid(layer, shape, step.color, step.at, step.ratio) == direct(shape, step.color, step.at, step.ratio));
    }
}

// Where the layer could not be laid to the same bytes it draws directly.
TEST(FillLayer, ATurnedOrFadedPainterGetsTheFillDrawnDirectly)
{
    const Shape& shape = shapes[0];
    struct Case {
        const char* name;
        std::function<void(QPainter&)> set;
    };
    // Each case fails another condition of exactRatio(): a rotation is more than a scale and a
    // shift, 20 + 0.5 is not a whole pixel, and an opacity of 0.5 is not 1.
    const Case cases[] = {
        {"turned", [](QPainter& p) { p.rotate(10); }},
        {"at half a pixel", [](QPainter& p) { p.translate(0.5, 0); }},
        {"faded", [](QPainter& p) { p.setOpacity(0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = noisyBackdrop(QSize(80, 80), 1);
        {
            QPainter painter(&expected);
            painter.translate(20, 20);
            c.set(painter);
            shape.fill(painter, shape.bounds, shape.color);
        }
        QImage image = noisyBackdrop(QSize(80, 80), 1);
        {
            QPainter painter(&image);
            painter.translate(20, 20);
            c.set(painter);
            FillLayer layer;
            layer.paint(painter, shape.bounds, QStringLiteral("k"), [&](QPainter& into) { shape.fill(into, shape.bounds, shape.color); });
        }
        EXPECT_TRUE(image == expected);
    }
}

} // namespace
} // namespace tf::kit
