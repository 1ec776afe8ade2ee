#include "kit/drawing/ScrollBarStyle.h"

#include "kit/desktop/ApplicationPalette.h"
#include "testing/desktop/HeldGlobalPool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionSlider>
#include <QTransform>

#include <string>
#include <utility>

namespace tf::kit {
namespace {

using testing::HeldGlobalPool;

struct Bar {
    const char* name;
    QSize size;
    int maximum;
    int pageStep;
    int position;
    QStyle::SubControls active = QStyle::SC_None;
    QStyle::State state = QStyle::State_None;
};

const Bar bars[] = {
    {"tall, at the top", {14, 600}, 10000, 600, 0},
    {"tall, in the middle", {14, 600}, 10000, 600, 4700},
    {"tall, at the end", {14, 600}, 10000, 600, 10000},
    {"a long slider", {14, 400}, 300, 400, 120},
    {"no room to scroll", {14, 300}, 0, 300, 0},
    {"the slider under the pointer", {14, 500}, 2000, 500, 900, QStyle::SC_ScrollBarSlider, QStyle::State_MouseOver},
    {"the slider held", {14, 500}, 2000, 500, 900, QStyle::SC_ScrollBarSlider, QStyle::State_Sunken},
    {"an arrow held", {14, 500}, 2000, 500, 900, QStyle::SC_ScrollBarAddLine, QStyle::State_Sunken},
    {"short", {14, 30}, 100, 10, 50},
};

QStyleOptionSlider optionOf(const Bar& bar)
{
    QStyleOptionSlider option;
    option.rect = QRect(QPoint(0, 0), bar.size);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active | bar.state;
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = bar.maximum;
    option.pageStep = bar.pageStep;
    option.singleStep = 20;
    option.sliderPosition = bar.position;
    option.sliderValue = bar.position;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = bar.active;
    return option;
}

// Drawn at `ratio` device pixels a point; with `scaledUp` on a device of one
// pixel a point, as a window is drawn into a larger picture.
QImage drawn(const QStyle& style, const QStyleOptionSlider& option, qreal ratio, const QRegion& clip = QRegion(),
             bool scaledUp = false)
{
    QImage image(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scaledUp ? 1.0 : ratio);
    image.fill(QColor(250, 20, 120));
    // As the window's backing store limits a repaint: below the painter's
    // own clip, which the style may replace.
    if (!clip.isEmpty()) {
        image.paintEngine()->setSystemClip(QTransform::fromScale(ratio, ratio).map(clip));
    }
    QPainter painter(&image);
    // A window drawn into a larger picture: its painter scales pictures
    // smoothly.
    if (scaledUp) {
        painter.scale(ratio, ratio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image;
}

class ScrollBars : public ::testing::Test {
protected:
    void TearDown() override { ApplicationPalette::show(false); }
};

TEST_F(ScrollBars, EachEndsWhileQtsPoolIsHeldWithThePictureOfTheStyleUnderneath)
{
    const ScrollBarStyle& style = *ScrollBarStyle::shared();
    for (const bool dark : {false, true}) {
        ApplicationPalette::show(dark);
        for (const Bar& bar : bars) {
            for (const auto& [ratio, scaledUp] : {std::pair(1.0, false), std::pair(2.0, false), std::pair(2.0, true)}) {
                SCOPED_TRACE(std::string(bar.name) + (dark ? " dark" : " light") + " at ratio " + std::to_string(ratio)
                             + (scaledUp ? " scaled up" : ""));
                const QStyleOptionSlider option = optionOf(bar);
                const QImage expected = drawn(*style.baseStyle(), option, ratio, QRegion(), scaledUp);
                QImage image;
                {
                    HeldGlobalPool held;
                    image = drawn(style, option, ratio, QRegion(), scaledUp);
                    EXPECT_EQ(held.release(), 0);
                }
                EXPECT_TRUE(image == expected);
            }
        }
    }
}

// A window repaints what was uncovered: a region of rectangles, which makes
// Qt lay a picture row by row.
TEST_F(ScrollBars, ABarRepaintedInARegionEndsWhileQtsPoolIsHeldWithThePictureOfTheStyleUnderneath)
{
    const ScrollBarStyle& style = *ScrollBarStyle::shared();
    const QStyleOptionSlider option = optionOf(bars[1]);
    const QRegion uncovered = QRegion(0, 0, 14, 420) + QRegion(0, 380, 7, 220);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage expected = drawn(*style.baseStyle(), option, ratio, uncovered);
        HeldGlobalPool held;
        const QImage image = drawn(style, option, ratio, uncovered);
        EXPECT_EQ(held.release(), 0);
        EXPECT_TRUE(image == expected);
    }
}

// A painter the picture could not be laid through to the same bytes gets
// the bar from the style underneath.
TEST_F(ScrollBars, AFadedPainterGetsTheBarOfTheStyleUnderneath)
{
    const ScrollBarStyle& style = *ScrollBarStyle::shared();
    const QStyleOptionSlider option = optionOf(bars[1]);
    const auto faded = [&](const QStyle& by) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setOpacity(0.5);
        by.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
        return image;
    };
    EXPECT_TRUE(faded(style) == faded(*style.baseStyle()));
}

} // namespace
} // namespace tf::kit
