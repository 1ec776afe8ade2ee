/*
 * Drives a real InlineVideoView with a short clip written to disk, through mouse clicks, key
 * presses and its public calls. The fixture puts the view in a shown window for each test, and two
 * helpers check what is visible on either side of the full screen switch. Decoder start and
 * seeking are asynchronous, so their results are polled with a time limit instead of read once.
 */
#include "app/views/video/InlineVideoView.h"

#include "kit/desktop/VideoSurface.h"
#include "testing/app/TestClips.h"

#include <QApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tf::app;

namespace {

// A decoder starved of the cores by other suites can take seconds to start.
constexpr int playbackWait = 10'000;

// Members are destroyed in reverse order, so the window and the view it parents are gone before
// the directory with the clip is removed.
struct InlineVideoFixture : ::testing::Test {
    QTemporaryDir dir;
    QWidget window;
    InlineVideoView* view = nullptr;

    InlineVideoFixture()
    {
        const QString path = dir.filePath(QStringLiteral("trip.avi"));
        // 40 frames at 10 per second make a clip of 4 seconds, the 4000 milliseconds the slider
        // test expects.
        tf::testing::writeVideoClip(path, QSize(32, 24), 40, 1, 10);
        window.resize(360, 260);
        view = new InlineVideoView(QUrl::fromLocalFile(path), 10, &window);
        view->setGeometry(0, 0, 360, 170);
        window.show();
    }

    // What a person sees of the toggle: its words, and where the video is.
    void expectInPlace()
    {
        EXPECT_FALSE(view->isFullScreen());
        EXPECT_FALSE(view->stage()->isWindow());
        EXPECT_EQ(view->stage()->parentWidget(), view);
        EXPECT_TRUE(view->stage()->isVisible());
        EXPECT_EQ(view->stage()->geometry(), view->rect());
        EXPECT_EQ(view->fullScreenButton()->text(), QStringLiteral("Full Screen"));
        EXPECT_EQ(view->fullScreenButton()->accessibleName(), QStringLiteral("Full Screen"));
    }

    void expectFullScreen()
    {
        EXPECT_TRUE(view->isFullScreen());
        EXPECT_TRUE(view->stage()->isWindow());
        EXPECT_TRUE(view->stage()->windowState() & Qt::WindowFullScreen);
        EXPECT_TRUE(view->stage()->isVisible());
        EXPECT_EQ(view->stage()->windowTitle(), QStringLiteral("trip.avi"));
        EXPECT_EQ(view->fullScreenButton()->text(), QStringLiteral("Exit Full Screen"));
        EXPECT_EQ(view->fullScreenButton()->accessibleName(), QStringLiteral("Exit Full Screen"));
        // The window system may apply the full screen size after the switch has returned, so the
        // size is polled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->stage()->size() == view->stage()->screen()->size(); }, 2000))
            << "covers its screen";
        // The bar goes along, across the bottom of the screen.
        const QWidget* bar = view->fullScreenButton()->parentWidget();
        EXPECT_TRUE(bar->isVisible());
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: on a stage 1080
        // high the bar ends at row 1071 and leaves 8 rows free below it.
        EXPECT_EQ(bar->geometry().bottom(), view->stage()->height() - 8 - 1);
    }
};

} // namespace

TEST_F(InlineVideoFixture, TheBarsButtonEntersAndEveryWayOutBringsTheVideoBack)
{
    expectInPlace();
    EXPECT_TRUE(view->fullScreenButton()->isEnabled());
    // Each way out starts from full screen and has to end in the same in-place state, from which
    // the next round starts. The slider is looked up while the stage is a window, so it must still
    // descend from the view in the object tree.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"the button again", [&] { QTest::mouseClick(view->fullScreenButton(), Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(view->stage(), Qt::Key_Escape); }},
        {"Escape on the slider", [&] { QTest::keyClick(view->findChild<QSlider*>(), Qt::Key_Escape); }},
        {"closing the window", [&] { view->stage()->close(); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        QTest::mouseClick(view->fullScreenButton(), Qt::LeftButton);
        expectFullScreen();
        leave();
        expectInPlace();
    }
}

TEST_F(InlineVideoFixture, PlaybackGoesOnAcrossTheSwitchAndTheBoxSaysWhereItIs)
{
    view->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isPlaying(); }, playbackWait));
    view->setFullScreen(true);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(view->playButton()->text(), QStringLiteral("Pause"));
    const QImage box = view->grab().toImage();
    bool wording = false;
    // Scans the middle row from the left and stops at the first pixel lighter than 60 of 255,
    // enough to tell text from a dark empty box.
    for (int x = 0; x < box.width() && !wording; ++x) {
        wording = box.pixelColor(x, box.height() / 2).lightness() > 60;
    }
    EXPECT_TRUE(wording) << "the box in the card tells where the video went";

    // A second switch on is nothing new; Escape in place does nothing.
    view->setFullScreen(true);
    expectFullScreen();
    view->setFullScreen(false);
    QTest::keyClick(view->stage(), Qt::Key_Escape);
    expectInPlace();
    EXPECT_TRUE(view->isPlaying());
}

TEST_F(InlineVideoFixture, LeavingItsWindowOrGoingAwayEndsFullScreen)
{
    view->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isPlaying(); }, playbackWait));
    view->setFullScreen(true);
    // Hiding the view has to bring the stage back and also stop playback, unlike a plain switch,
    // which keeps the clip running.
    view->hide();
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_FALSE(view->stage()->isWindow());
    EXPECT_FALSE(view->isPlaying());
    view->setFullScreen(true);
    EXPECT_FALSE(view->isFullScreen()) << "a hidden player stays where it is";
    EXPECT_FALSE(view->stage()->isWindow());

    view->show();
    view->setFullScreen(true);
    // QPointer turns null when its widget is destroyed, which shows that the stage went with the
    // view. Deleting the view also takes it out of the window's children, so the fixture does not
    // delete it twice.
    QPointer<QWidget> stage = view->stage();
    delete view;
    EXPECT_TRUE(stage.isNull());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(top->isVisible() && top->windowState() & Qt::WindowFullScreen);
    }
}

TEST_F(InlineVideoFixture, ThePositionSliderSpansTheClip)
{
    const QSlider* slider = view->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->maximum() == 4000; }, playbackWait)) << slider->maximum();
    EXPECT_EQ(slider->value(), 0);
    view->player().setPosition(1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() >= 1000 && slider->value() < 4000; }, playbackWait))
        << slider->value();
}

TEST_F(InlineVideoFixture, TheBarIsDrawnOverTheVideoNotHiddenUnderAWindowOfItsOwn)
{
    view->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->video()->frame().isValid(); }, playbackWait));
    for (const QWidget* part : view->findChildren<QWidget*>()) {
        EXPECT_FALSE(part->testAttribute(Qt::WA_NativeWindow)) << part->metaObject()->className();
    }
    // The frame and the bar's words are both in what the view draws.
    const QImage shown = view->grab().toImage();
    // The grabbed image is in device pixels while widget coordinates are logical: at a ratio of 2,
    // the point 180, 60 is read at 360, 120.
    const qreal ratio = shown.devicePixelRatio();
    EXPECT_GT(shown.pixelColor(int(180 * ratio), int(60 * ratio)).saturation(), 100) << "the clip's coloured frame";
    // The button's geometry is relative to the bar, so the bar's position is added to reach the
    // stage, which fills the view from its origin.
    const QRect words = view->playButton()->geometry().translated(view->playButton()->parentWidget()->pos());
    int light = 0;
    for (int x = words.left(); x <= words.right(); ++x) {
        light += shown.pixelColor(int(x * ratio), int(words.center().y() * ratio)).lightness() > 200;
    }
    EXPECT_GT(light, 0) << "the play button's words";
}
