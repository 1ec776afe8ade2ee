/*
 * Presses chords on a fake grabber and watches whether a quick-capture card opens, with which
 * text, and which program gets the keyboard back. Registration, choice and release run through the
 * real code; only the desktop around them is faked. A press acts on a later turn, so events are
 * drained before a result is checked.
 */
#include "app/capture/GlobalHotKey.h"

#include "app/capture/QuickCapturePanel.h"
#include "testing/capture/FakeCaptureSystem.h"
#include "testing/capture/FakeHotKeyGrabber.h"
#include "testing/capture/QuickCaptureFixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

const QKeySequence metaAltW(Qt::META | Qt::ALT | Qt::Key_W);
const QKeySequence metaAltCtrlSpace(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_Space);

class GlobalHotKeyTest : public QuickCaptureFixture {
protected:
    FakeHotKeyGrabber grabber;
    FakeCaptureSystem capture;
    std::vector<quint32> keyboardTaken;
    bool signedIn = true;

    GlobalHotKeyTest()
    {
        // The panel's desktop hooks are shared, so they are pointed at this test's fakes before
        // any press.
        app::QuickCapturePanel::desktop().capture = &capture;
        app::QuickCapturePanel::desktop().takeKeyboard = [this](QWidget&, quint32 time) {
            keyboardTaken.push_back(time);
        };
        capture.front = FakeCaptureSystem::application(QStringLiteral("org.example.Editor"));
        capture.selection = QStringLiteral("Picked words");
    }
    // The current hot key lives in a static pointer, but its grabber and its model callback belong
    // to this fixture. It has to go while both still exist.
    ~GlobalHotKeyTest() override { app::currentCaptureHotKey().reset(); }

    // The callback reads `signedIn` at each press, so a test can change it without registering
    // again.
    void registerNow() { app::registerCaptureHotKey(defaults, &grabber, [this] { return signedIn ? model.get() : nullptr; }); }
};

TEST_F(GlobalHotKeyTest, OnePressOpensOneCardOnTheNextTurn)
{
    registerNow();
    EXPECT_EQ(grabber.grabbed, QList<QKeySequence>{metaAltW});
    grabber.press(metaAltW, 1234);
    EXPECT_EQ(app::QuickCapturePanel::current(), nullptr) << "never inside the key event";
    drainEvents();
    ASSERT_NE(app::QuickCapturePanel::current(), nullptr);
    EXPECT_EQ(app::QuickCapturePanel::current()->field()->text(), QStringLiteral("Picked words"));
    EXPECT_EQ(keyboardTaken, std::vector<quint32>{1234});

    // The chord has not been released since the press at 1234, so both of these count as repeats.
    // Only the release below makes 1400 a new press.
    grabber.press(metaAltW, 1300);
    grabber.press(metaAltW, 1350);
    drainEvents();
    EXPECT_EQ(keyboardTaken.size(), 1u) << "a held key's repeats are no presses";
    grabber.release(metaAltW);
    grabber.press(metaAltW, 1400);
    drainEvents();
    EXPECT_EQ(keyboardTaken, (std::vector<quint32>{1234, 1400}));

    app::QuickCapturePanel::current()->dismiss();
    // Dismissing the card hands control back to the program that was in front.
    EXPECT_EQ(returned, std::vector<app::RunningApplication>{capture.front.value()});
}

TEST_F(GlobalHotKeyTest, WhatIsRegisteredFollowsTheChoice)
{
    struct Case {
        const char* name;
        std::optional<QString> choice;
        QList<QKeySequence> heldElsewhere;
        QList<QKeySequence> grabbed;
    };
    // A refused chord and a choice outside the table both end without a hot key, and neither
    // changes the stored setting.
    const std::vector<Case> cases{
        {"the default", std::nullopt, {}, {metaAltW}},
        {"the three-key chord", QStringLiteral("ctrl-opt-cmd-space"), {}, {metaAltCtrlSpace}},
        {"off", QStringLiteral("off"), {}, {}},
        {"outside the table", QStringLiteral("f12"), {}, {}},
        {"held by another program", std::nullopt, {metaAltW}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grabber.grabbed.clear();
        grabber.heldElsewhere = c.heldElsewhere;
        // The store carries over between rounds; without this a case that sets no choice would see
        // the last one's.
        defaults.remove(QStringLiteral("captureHotKey"));
        if (c.choice)
            defaults.setValue(QStringLiteral("captureHotKey"), *c.choice);
        registerNow();
        EXPECT_EQ(grabber.grabbed, c.grabbed);
        EXPECT_EQ(app::currentCaptureHotKey() != nullptr, !c.grabbed.isEmpty());
        EXPECT_EQ(defaults.value(QStringLiteral("captureHotKey")).toString(), c.choice.value_or(QString()))
            << "a refusal keeps the choice";
        app::currentCaptureHotKey().reset();
    }
}

// The log shows the order, which the final state alone could not: the old chord is released before
// the new one is asked for.
TEST_F(GlobalHotKeyTest, ASwitchLetsTheOldChordGoFirst)
{
    registerNow();
    defaults.setValue(QStringLiteral("captureHotKey"), QStringLiteral("ctrl-opt-cmd-space"));
    registerNow();
    EXPECT_EQ(grabber.log, (QStringList{QStringLiteral("grab ") + metaAltW.toString(),
                               QStringLiteral("ungrab ") + metaAltW.toString(),
                               QStringLiteral("grab ") + metaAltCtrlSpace.toString()}));
    // Nobody holds this chord any more, so pressing it opens nothing.
    grabber.press(metaAltW, 1);
    drainEvents();
    EXPECT_EQ(app::QuickCapturePanel::current(), nullptr);
    app::currentCaptureHotKey().reset();
    EXPECT_TRUE(grabber.grabbed.isEmpty());
}

TEST_F(GlobalHotKeyTest, BeforeSignInOrWithThisProgramInFront)
{
    signedIn = false;
    registerNow();
    grabber.press(metaAltW, 5);
    drainEvents();
    EXPECT_EQ(app::QuickCapturePanel::current(), nullptr) << "nothing before sign-in";

    signedIn = true;
    // The press before sign-in opened no card but still marked the chord as held; without a
    // release the next press would pass for a repeat.
    grabber.release(metaAltW);
    // With this program itself in front, the card opens without an item.
    capture.front = FakeCaptureSystem::application(QStringLiteral("tallyforge"));
    grabber.press(metaAltW, 6);
    drainEvents();
    ASSERT_NE(app::QuickCapturePanel::current(), nullptr);
    EXPECT_FALSE(app::QuickCapturePanel::current()->item());
    app::QuickCapturePanel::current()->dismiss();
    EXPECT_TRUE(returned.empty()) << "no program to return to";
}

} // namespace
} // namespace tf::testing
