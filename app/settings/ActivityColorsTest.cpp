/*
 * Compares the card as drawActivityCard paints it with the same card filled in one go, pixel by
 * pixel. The first is painted while Qt's global thread pool is held, the second after it is
 * released. Both start from the same backdrop, so a seam, gap or double blend between bands shows
 * up as a difference.
 */
#include "app/settings/ActivityColors.h"

#include "kit/desktop/ApplicationPalette.h"
#include "testing/desktop/HeldGlobalPool.h"
#include "testing/desktop/NoisyBackdrop.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

#include <string>

namespace tf::testing {
namespace {

// The card drawn straight: one rounded fill, fainter when done.
QImage straightCard(const QRectF& card, bool done, qreal ratio)
{
    QImage image = noisyBackdrop(QSize(340, 240), ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (done) {
        painter.setOpacity(0.6);
    }
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    // The ink comes from the code under test, so the comparison pins shape and blending, not the
    // shade itself.
    painter.fillPath(path, app::activityCardColor());
    return image;
}

class ActivityCard : public ::testing::Test {
protected:
    // The look is shared by the whole process, so the dark one must not leak into the next test.
    void TearDown() override { kit::ApplicationPalette::show(false); }
};

// A card or a bubble of a few lines, of a long comment, and done.
TEST_F(ActivityCard, EndsWhileQtsPoolIsHeldWithThePictureOfTheCardDrawnStraight)
{
    // The heights 60, 220 and 120 all span several bands of eight rows, and the last card starts
    // at a half pixel.
    const QRectF cards[] = {{10, 10, 300, 60}, {12, 6, 316, 220}, {10.5, 20, 200, 120}};
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        for (const QRectF& card : cards) {
            for (const bool done : {false, true}) {
                for (const qreal ratio : {1.0, 2.0, 3.0}) {
                    SCOPED_TRACE(std::to_string(card.height()) + (done ? " done" : "") + (dark ? " dark" : " light")
                                 + " at ratio " + std::to_string(ratio));
                    QImage image = noisyBackdrop(QSize(340, 240), ratio);
                    {
                        HeldGlobalPool held(250);
                        QPainter painter(&image);
                        app::drawActivityCard(painter, card, done);
                        // The painter has to finish before the pool is released, so that all of
                        // the card's drawing falls within the hold.
                        painter.end();
                        EXPECT_EQ(held.release(), 0);
                    }
                    EXPECT_TRUE(image == straightCard(card, done, ratio));
                }
            }
        }
    }
}

} // namespace
} // namespace tf::testing
