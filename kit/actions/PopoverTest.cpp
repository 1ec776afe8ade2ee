/*
 * Drives a popover over a real window with simulated keys, clicks and drags, and checks its place,
 * the keyboard focus and who receives the clicks. Every test starts from a fresh fixture with the
 * focus in the window's field, so handing the keyboard back can be observed. Presses are sent both
 * straight to widgets and through the window system, because the two reach the popover by
 * different ways.
 */
#include "kit/actions/Popover.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// The window owns the field and both buttons. The popover owns the content until a test tears it
// off without a factory, and has no parent itself, so the destructor deletes it.
struct PopoverFixture : ::testing::Test {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* anchor = new QPushButton("History", &window);
    QPushButton* elsewhere = new QPushButton("Elsewhere", &window);
    QWidget* content = new QWidget;
    QLineEdit* contentField = new QLineEdit(content);
    QPushButton* contentButton = new QPushButton("Restore", content);
    Popover* popover = new Popover(content);

    PopoverFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(anchor);
        layout->addWidget(elsewhere);
        auto* inner = new QVBoxLayout(content);
        inner->addWidget(contentField);
        inner->addWidget(contentButton);
        window.move(50, 50);
        window.resize(300, 200);
        window.show();
        // The popover remembers the focused widget on opening, so the window must be active and
        // the field focused beforehand.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
    ~PopoverFixture() override { delete popover; }
};

} // namespace

TEST_F(PopoverFixture, OpensUnderTheAnchorWithTheKeyboardAndGivesItBackOnEscape)
{
    popover->showRelativeTo(anchor);
    ASSERT_TRUE(popover->isShown());
    EXPECT_EQ(popover->shownEdge(), Popover::Edge::below);
    const QRect anchorGlobal(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_EQ(popover->y(), anchorGlobal.bottom() + 1 + Popover::gap);
    // Halving odd widths can shift the centre by a pixel.
    EXPECT_NEAR(popover->geometry().center().x(), anchorGlobal.center().x(), 1);
    EXPECT_EQ(QApplication::focusWidget(), contentField);

    QSignalSpy closed(popover, &Popover::closed);
    // The key goes to the content's field; the line edit leaves Escape unhandled, so it travels up
    // to the popover.
    QTest::keyClick(contentField, Qt::Key_Escape);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(PopoverFixture, AClickOutsideClosesItAndDoesNotReachWhatWasClicked)
{
    QSignalSpy clickedElsewhere(elsewhere, &QPushButton::clicked);
    QSignalSpy clickedInside(contentButton, &QPushButton::clicked);

    popover->showRelativeTo(anchor);
    QTest::mouseClick(contentButton, Qt::LeftButton);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(clickedInside.count(), 1);

    // Sent to the widget directly …
    QTest::mousePress(elsewhere, Qt::LeftButton);
    // The press alone closes the popover; the release that follows must not complete a click.
    EXPECT_FALSE(popover->isShown());
    QTest::mouseRelease(elsewhere, Qt::LeftButton);
    EXPECT_EQ(clickedElsewhere.count(), 0);

    // … or through the window system, which routes it to the popup (the
    // field above the anchor is not under the popover).
    popover->showRelativeTo(anchor);
    ASSERT_TRUE(popover->isShown());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, field->geometry().center());
    EXPECT_FALSE(popover->isShown());
}

TEST_F(PopoverFixture, OpensAboveWhenThereIsNoRoomBelow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the window at the bottom of the screen. The anchor is the last widget in its layout, so
    // there is almost no room under it.
    window.move(screen.left() + 10, screen.bottom() - window.height());
    popover->showRelativeTo(elsewhere);
    EXPECT_EQ(popover->shownEdge(), Popover::Edge::above);
    const QPoint anchorTop = elsewhere->mapToGlobal(QPoint(0, 0));
    // With the anchor's top at 500 the popover's last row is 495, and 495 + 1 equals 500 - 4.
    EXPECT_EQ(popover->geometry().bottom() + 1, anchorTop.y() - Popover::gap);
}

TEST_F(PopoverFixture, TearingOffAsksForAWindowAndStaysWithoutOne)
{
    int asked = 0;
    QWidget* made = nullptr;
    bool give = false;
    popover->setWindowFactory([&](Popover&) -> QWidget* {
        ++asked;
        if (!give) {
            return nullptr;
        }
        made = new QWidget;
        return made;
    });
    popover->showRelativeTo(anchor);
    // The factory is asked for the first time and gives nothing, so the popover has to stay open.
    EXPECT_FALSE(popover->detach());
    EXPECT_TRUE(popover->isShown());

    give = true;
    QSignalSpy detached(popover, &Popover::detached);
    // Dragging the popover by its background tears it off.
    const QPoint background(2, 2);
    // The point (2, 2) lies in the layout's margin of 8, where no content widget can take the
    // press.
    QTest::mousePress(popover, Qt::LeftButton, {}, background);
    // Moves 20 + 10 = 30, well past the tear-off distance of 12.
    QTest::mouseMove(popover, background + QPoint(20, 10));
    // One request came from the refused call and one from the drag.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(detached.count(), 1);
    EXPECT_FALSE(popover->isShown());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isVisible());
    // The factory's window has no parent, so the test deletes it.
    delete made;
}

TEST_F(PopoverFixture, WithoutAFactoryTheContentMovesIntoAWindow)
{
    popover->showRelativeTo(anchor);
    ASSERT_TRUE(popover->detach());
    EXPECT_FALSE(popover->isShown());
    // The content's field now leads to the window that took the content over, which detach does
    // not return.
    QWidget* window = contentField->window();
    EXPECT_NE(window, popover);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(popover->content(), nullptr);
    // Deletes the content along with the window; the popover no longer holds it, so the fixture
    // does not delete it again.
    delete window;
}
