/*
 * Checks the toast's timing, its Undo button and its reduced-motion behaviour against a
 * hand-driven clock. The fixture wires a real undo manager and motion preference to a toast on a
 * 600 by 400 pane. Times in the tests add up from the moment of showMessage: the wait ends at 6000
 * ms and the fade after it at 6300 ms.
 */
#include "kit/actions/Toast.h"

#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MotionPreference.h"
#include "kit/actions/UndoManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

struct ToastFixture : ::testing::Test {
    FakeClock clock;
    QWidget pane;
    UndoManager undo;
    DesktopSettings desktop;
    MotionPreference motion{&desktop};
    // Owned by the pane as its child, and so destroyed before the clock declared above the pane.
    Toast* toast = nullptr;
    // Counts runs of the undo action, not registrations.
    int deletes = 0;

    ToastFixture()
    {
        qunsetenv("TF_REDUCE_MOTION");
        pane.resize(600, 400);
        toast = new Toast(&pane, clock);
        toast->setUndoManager(&undo);
        toast->setMotion(&motion);
        pane.show();
    }

    void registerDelete()
    {
        undo.registerUndo(&pane, [this] { ++deletes; });
        undo.setActionName("Delete To-Do");
        // Delivers the queued call that closes the event group. Without it two registrations would
        // share one step, and one click would raise the count to 2.
        QCoreApplication::sendPostedEvents();
    }

    QPushButton* undoButton() { return toast->findChild<QPushButton*>(); }
};

} // namespace

TEST_F(ToastFixture, FadesInStaysSixSecondsAndFadesOut)
{
    toast->showMessage("Deleted “Milk”", false);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->message().toStdString(), "Deleted “Milk”");
    EXPECT_EQ(toast->opacity(), 0);
    EXPECT_EQ(toast->riseOffset(), 12);

    clock.advance(250ms);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    EXPECT_EQ(toast->riseOffset(), 0);
    // Centred over the pane, 18 above its bottom.
    EXPECT_EQ(toast->geometry().center().x(), pane.rect().center().x());
    // QRect::bottom() is top + height - 1, hence the 1.
    EXPECT_EQ(toast->geometry().bottom() + 1, pane.height() - 18);

    // 250 + 5740 is 5990 ms; 10 more start the fade, 150 more reach its middle, and the last 150
    // end it.
    clock.advance(5740ms);
    EXPECT_TRUE(toast->isVisible());
    clock.advance(10ms + 150ms);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_LT(toast->opacity(), 1);
    clock.advance(150ms);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ToastFixture, ANewMessageReplacesTheShownOneAndRestartsTheTime)
{
    toast->showMessage("first", true);
    clock.advance(2000ms);
    toast->showMessage("second", false);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    EXPECT_EQ(toast->message().toStdString(), "second");
    EXPECT_FALSE(toast->offersUndo());

    // At 6100 ms the first wait has lapsed; the second message's ends at 8000 ms, which the next
    // advance reaches, plus the fade.
    clock.advance(4100ms); // the first message's six seconds are over
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    clock.advance(1900ms + 300ms);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ToastFixture, UndoPerformsExactlyOneUndoAndHidesAtOnce)
{
    registerDelete();
    registerDelete();
    toast->showMessage("Deleted 2 to-dos", true);
    ASSERT_TRUE(toast->offersUndo());
    QSignalSpy clicked(toast, &Toast::undoClicked);

    QTest::mouseClick(undoButton(), Qt::LeftButton);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(clicked.count(), 1);
    clock.advance(180ms);
    EXPECT_FALSE(toast->isVisible());
    // The cancelled automatic hide does not come back later.
    toast->showMessage("again", false);
    // The clock reaches 6080 ms: past the first wait's end at 6000, but before the second's at
    // 6180.
    clock.advance(5900ms);
    EXPECT_TRUE(toast->isVisible());
}

TEST_F(ToastFixture, ANewerUndoStepTakesTheUndoButtonAway)
{
    registerDelete();
    toast->showMessage("Deleted “Milk”", true);
    // The previous step is already closed, so this registration opens a new one.
    undo.registerUndo(&pane, [] {});
    undo.setActionName("Star");
    EXPECT_FALSE(toast->offersUndo());
    EXPECT_TRUE(toast->isVisible());
}

TEST_F(ToastFixture, ReducedMotionShowsAtOnceButStillFadesOut)
{
    desktop.reportAnimationsEnabled(false);
    ASSERT_TRUE(motion.reduceMotion());
    toast->showMessage("Imported 3 to-dos", false);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    EXPECT_EQ(toast->riseOffset(), 0);
    // 100 ms into the 300 ms fade, which runs despite reduced motion.
    clock.advance(6000ms + 100ms);
    EXPECT_TRUE(toast->isVisible());
    clock.advance(200ms);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ToastFixture, MessagesArePlainText)
{
    toast->showMessage("<b>Milk</b>", false);
    EXPECT_EQ(toast->findChild<QLabel*>()->textFormat(), Qt::PlainText);
}
