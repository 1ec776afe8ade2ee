/*
 * Plays sets of pictures on a widget under a fake clock that each test advances by hand. After
 * each advance a test grabs the view and reads its centre pixel, and asks running() whether a set
 * is still in play under the key. The view fills itself white and no frame is white, so white at
 * the centre means that the view has drawn itself.
 */
#include "kit/drawing/ContentFrames.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

// Draws itself in one colour.
class Plain : public QWidget {
public:
    QColor own = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), own); }
};

QImage solid(const QColor& color)
{
    QImage image(QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

std::vector<QImage> rgb()
{
    return {solid(Qt::red), solid(Qt::green), solid(Qt::blue)};
}

// What a person sees in the middle of the view.
QColor seen(QWidget& view)
{
    return view.grab().toImage().pixelColor(view.width() / 2, view.height() / 2);
}

struct ContentFramesTest : ::testing::Test {
    FakeClock clock;
    // Declared after the clock and so destroyed before it: a set still on the view at the end of a
    // test never outlives its clock.
    Plain view;
    ContentFramesTest() { view.resize(40, 20); }
};

} // namespace

TEST_F(ContentFramesTest, EachFrameHoldsItsShareOfTheTimeThenTheViewDrawsItselfAgain)
{
    ContentFrames::play(&view, "ribbon", rgb(), 300ms, clock);
    struct Step {
        std::chrono::milliseconds advance;
        QColor seen;
        bool running;
    };
    // Three frames share 300 ms, 100 ms each. The advances add up to 0, 99, 100, 200, 299 and 300
    // ms, which covers both sides of the first change and of the end.
    const Step steps[] = {
        {0ms, Qt::red, true},   {99ms, Qt::red, true},  {1ms, Qt::green, true},
        {100ms, Qt::blue, true}, {99ms, Qt::blue, true}, {1ms, Qt::white, false},
    };
    for (const Step& s : steps) {
        clock.advance(s.advance);
        EXPECT_EQ(seen(view), s.seen) << clock.now().toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(ContentFrames::running(&view, "ribbon") != nullptr, s.running);
    }
}

TEST_F(ContentFramesTest, ASetUnderTheSameKeyReplacesTheRunningOneAndOtherKeysStayApart)
{
    ContentFrames::play(&view, "ribbon", rgb(), 300ms, clock);
    // Midway through the second frame. The black set then ends at 250 ms, before the first set
    // would have, so white there shows that nothing of the first set is left.
    clock.advance(150ms);
    ContentFrames* replaced = ContentFrames::play(&view, "ribbon", {solid(Qt::black)}, 100ms, clock);
    EXPECT_EQ(ContentFrames::running(&view, "ribbon"), replaced);
    EXPECT_EQ(view.findChildren<ContentFrames*>().size(), 1);
    EXPECT_EQ(seen(view), QColor(Qt::black));
    EXPECT_EQ(ContentFrames::running(&view, "other"), nullptr);
    clock.advance(100ms);
    EXPECT_EQ(seen(view), QColor(Qt::white));
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(ContentFramesTest, RemovingShowsTheViewAtOnceAndAViewDeletedMidwayIsLeftAlone)
{
    ContentFrames::play(&view, "ribbon", rgb(), 300ms, clock);
    ContentFrames::remove(&view, "ribbon");
    EXPECT_EQ(seen(view), QColor(Qt::white));
    EXPECT_EQ(ContentFrames::running(&view, "ribbon"), nullptr);

    auto* doomed = new Plain;
    doomed->resize(10, 10);
    // A QPointer turns null when its object is destroyed, so it can still be read after the view
    // is deleted.
    QPointer<ContentFrames> set = ContentFrames::play(doomed, "ribbon", rgb(), 300ms, clock);
    delete doomed;
    EXPECT_TRUE(set.isNull());
    // Beyond the 300 ms of the play, so that a wake-up left behind by the deleted view would come
    // due here.
    clock.advance(400ms);
    EXPECT_EQ(clock.sleeperCount(), 0u);

    EXPECT_EQ(ContentFrames::play(&view, "ribbon", {}, 300ms, clock), nullptr);
    EXPECT_EQ(ContentFrames::play(nullptr, "ribbon", rgb(), 300ms, clock), nullptr);
}
