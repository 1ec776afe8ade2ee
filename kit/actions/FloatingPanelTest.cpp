/*
 * Exercises the panel in a real window with a field, a button and a card that holds a search
 * field. The tests cover stacking and focus on opening, the ways a click closes it, and closing on
 * loss of activation.
 */
#include "kit/actions/FloatingPanel.h"

#include "kit/actions/Scrim.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// Member order matters: card is initialised before panel takes it, and panel is destroyed before
// window, which by then owns the card.
struct FloatingPanelFixture : ::testing::Test {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* button = new QPushButton("Sync", &window);
    QWidget* card = new QWidget;
    QLineEdit* search = new QLineEdit(card);
    FloatingPanel panel{&window, card, QColor(0, 0, 0, 80)};

    FloatingPanelFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.resize(640, 480);
        card->setGeometry(40, 40, 560, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        // Gives close a known widget to return the focus to.
        field->setFocus();
    }
};

} // namespace

TEST_F(FloatingPanelFixture, OpensOverAScrimWithTheKeyboard)
{
    panel.open();
    ASSERT_TRUE(panel.isOpen());
    ASSERT_TRUE(panel.scrim());
    EXPECT_EQ(panel.scrim()->geometry(), window.rect());
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), search);
    // The panel lies above the scrim.
    QWidget* hit = window.childAt(card->geometry().center());
    EXPECT_TRUE(hit == card || card->isAncestorOf(hit));
    // The card spans 40 to 599 across and 40 to 159 down, so (5, 470) lies outside it but inside
    // the 640 by 480 window.
    EXPECT_EQ(window.childAt(QPoint(5, 470)), panel.scrim());

    window.resize(800, 600);
    EXPECT_EQ(panel.scrim()->geometry(), window.rect());
}

TEST_F(FloatingPanelFixture, ClosesOnAClickOnTheScrimOrOutsideWithoutPassingItOn)
{
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy closed(&panel, &FloatingPanel::closed);

    panel.open();
    // A press on a child of the card counts as inside and leaves the panel open.
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_TRUE(panel.isOpen());

    QTest::mouseClick(panel.scrim(), Qt::LeftButton, {}, QPoint(5, 470));
    EXPECT_FALSE(panel.isOpen());
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);

    panel.open();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_FALSE(panel.isOpen());
    // The press was swallowed, so the button never went down and this release makes no click.
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    // One closing by the scrim, one by the press on the button.
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(FloatingPanelFixture, ClosesWhenItsWindowStopsBeingActive)
{
    panel.open();
    QWidget other;
    other.show();
    // Moving the activation to another window sends WindowDeactivate to the first, which the
    // filter acts on.
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(panel.isOpen());
}
