/*
 * Tests the row, the reminder's day picker and the card as real widgets, with clicks and keys sent
 * through Qt. The picker tests start from picker(), which builds one on the month of its chosen
 * day, and look up cells by their date key. Where focus or window clicks matter, the widget is put
 * in a window and activated first. The tests that compare texts run under a fixture that sets the
 * default locale.
 */
#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/ReminderDayPicker.h"
#include "app/due/WhenCard.h"
#include "app/due/WhenRow.h"
#include "app/due/WhenSwitch.h"
#include "app/views/controls/HoverImageButton.h"
#include "testing/app/MonthGridFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Sets US English before each test and again after it, as the default locale is shared by the
// whole process and one test switches it to German.
struct English : ::testing::Test {
    English() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~English() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// A click through the window, so it lands on whatever takes it at that point.
void clickAt(QWidget& window, QWidget* part)
{
    // The part's centre in window coordinates. The window needs its native handle by now, since
    // windowHandle() is null without one.
    const QPoint at = part->mapTo(&window, part->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A picker ready to use, on the month that holds `day`.
std::unique_ptr<ReminderDayPicker> picker(const QString& today, const QString& day, int firstWeekday = 2)
{
    auto p = std::make_unique<ReminderDayPicker>(defaultPalette(), firstWeekday, today);
    p->setDay(day);
    // The first eight characters are the year and month with their dashes: "2026-03-20" gives
    // "2026-03-", and so "2026-03-01".
    p->setShown(day.left(8) + QStringLiteral("01"));
    // The setters only store their values; this brings them to the screen.
    p->refresh();
    return p;
}

} // namespace

using WhenRowTest = English;
using ReminderDayPickerTest = English;

TEST_F(WhenRowTest, AClickAnywhereOnTheRowFiresItOnce)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new WhenRow(QStringLiteral("bell"), QStringLiteral("Remind Me"));
    layout->addWidget(row);
    // The value label gets a text and is shown so that it takes up room and can be clicked like
    // the other parts.
    row->valueLabel()->setText(QStringLiteral("Same day at 09:00"));
    row->valueLabel()->show();
    window.resize(300, 60);
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(row->height(), 34);
    EXPECT_EQ(row->icon()->width(), 17);

    int clicks = 0;
    QObject::connect(row, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // Each child must let the click through to the row, and the switch must not add a second one
    // of its own.
    for (QWidget* part : {static_cast<QWidget*>(row->label()), static_cast<QWidget*>(row->valueLabel()),
             static_cast<QWidget*>(row->toggle()), static_cast<QWidget*>(row->icon())}) {
        // Counted afresh for each part, so a failure names the part that caused it.
        clicks = 0;
        clickAt(window, part);
        EXPECT_EQ(clicks, 1) << part->metaObject()->className();
    }
    EXPECT_GT(row->toggle()->x(), row->label()->x() + row->label()->width()) << "the switch sits on the right";
}

// Assistive technology must see the row as a single check box whose state follows the switch.
TEST_F(WhenRowTest, ItIsACheckBoxCheckedWhileItsSwitchIsOn)
{
    WhenRow row(QStringLiteral("bell"), QStringLiteral("Remind Me"));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&row);
    EXPECT_EQ(spoken->role(), QAccessible::CheckBox);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Remind Me"));
    EXPECT_FALSE(spoken->state().checked);
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("0"));
    // The same interface is asked again afterwards, so the state has to be read from the switch at
    // each question and not kept from the first.
    row.toggle()->setOn(true);
    EXPECT_TRUE(spoken->state().checked);
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("1"));
    EXPECT_EQ(row.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(row.label()->textFormat(), Qt::PlainText);
}

// The chosen day lies after today, so the refusal can only come from today's date and not from the
// choice.
TEST_F(ReminderDayPickerTest, EarlierDaysAreRefusedAndTodayCanBePicked)
{
    auto p = picker(QStringLiteral("2026-03-10"), QStringLiteral("2026-03-20"));
    ASSERT_TRUE(activate(*p));
    std::vector<QString> picks;
    p->onPick = [&picks](const QString& day) { picks.push_back(day); };
    DayCell* yesterday = cellOf(*p->grid(), QStringLiteral("2026-03-09"));
    DayCell* today = cellOf(*p->grid(), QStringLiteral("2026-03-10"));
    EXPECT_TRUE(yesterday->isPast());
    EXPECT_FALSE(today->isPast());
    QTest::mouseClick(yesterday, Qt::LeftButton);
    // Past days must refuse a click from code as well as one from the mouse.
    yesterday->click();
    QTest::mouseClick(today, Qt::LeftButton);
    // Three clicks leave one pick: both on the 9th are refused, the one on the 10th is reported.
    EXPECT_EQ(picks, std::vector<QString>{QStringLiteral("2026-03-10")});
    EXPECT_TRUE(cellOf(*p->grid(), QStringLiteral("2026-03-20"))->isDue());
    // The picker goes on marking the 20th until its owner calls setDay().
    EXPECT_EQ(p->day(), QStringLiteral("2026-03-20")) << "a pick is reported, not kept";
}

TEST_F(ReminderDayPickerTest, ArrowsStepBackAcrossTheYearWithTheTitleInTheUsersLanguage)
{
    // Today lies in November 2024, so the step back to December stays after it.
    auto p = picker(QStringLiteral("2024-11-02"), QStringLiteral("2025-01-15"));
    EXPECT_EQ(p->monthTitle()->text(), QStringLiteral("January 2025"));
    EXPECT_EQ(p->previous()->accessibleName(), QStringLiteral("Previous month"));
    EXPECT_EQ(p->next()->accessibleName(), QStringLiteral("Next month"));
    p->previous()->click();
    EXPECT_EQ(p->shown(), QStringLiteral("2024-12-01"));
    EXPECT_EQ(p->grid()->shownMonth(), QStringLiteral("2024-12-01"));
    EXPECT_EQ(p->monthTitle()->text(), QStringLiteral("December 2024"));
    // Two steps from December 2024 pass January and end in February 2025, crossing the year
    // forwards as well.
    p->next()->click();
    p->next()->click();
    EXPECT_EQ(p->shown(), QStringLiteral("2025-02-01"));

    // The title takes the default locale at each refresh, so the picker already built changes its
    // language at the next step.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Two months back from February 2025 is December 2024 again, now in German.
    p->stepMonth(-2);
    EXPECT_EQ(p->monthTitle()->text(), QStringLiteral("Dezember 2024"));
    EXPECT_EQ(ReminderDayPicker::title(QStringLiteral("2026-03-01")), QStringLiteral("März 2026"));
}

TEST_F(ReminderDayPickerTest, ThePreferredHeightFollowsTheWeeks)
{
    // With weeks starting on Sunday, February 2026 begins in the first column and its 28 days fill
    // exactly four rows. August 2026 begins on a Saturday, so six empty places and 31 days need
    // six rows.
    auto four = picker(QStringLiteral("2026-01-01"), QStringLiteral("2026-02-10"), 1);
    auto six = picker(QStringLiteral("2026-01-01"), QStringLiteral("2026-08-10"), 1);
    ASSERT_EQ(four->grid()->weekCount(), 4);
    ASSERT_EQ(six->grid()->weekCount(), 6);
    // Two more weeks at 27 pixels each.
    EXPECT_EQ(six->sizeHint().height() - four->sizeHint().height(), 54);
    // The top margin, the header, the grid with four weeks and the bottom margin.
    EXPECT_EQ(four->sizeHint().height(), 4 + 34 + 130 + 6);
    EXPECT_EQ(four->grid()->width(), 236);

    // Six months on from February is August, so both pickers now show the same month.
    four->stepMonth(6);
    EXPECT_EQ(four->sizeHint().height(), six->sizeHint().height()) << "browsing resizes it";
    EXPECT_EQ(four->size(), four->sizeHint());
}

// Arrow and page keys go to the focused cell, so the window must be active and the focus must land
// on a cell of the new month each time.
TEST_F(ReminderDayPickerTest, KeyboardBrowsingMovesTheShownMonth)
{
    QWidget window;
    auto p = picker(QStringLiteral("2026-03-10"), QStringLiteral("2026-03-31"));
    p->setParent(&window);
    p->show();
    ASSERT_TRUE(activate(window));
    DayCell* last = cellOf(*p->grid(), QStringLiteral("2026-03-31"));
    last->setFocus();
    // One day on from 31 March leaves the month, which reaches the picker through the grid's
    // onBrowse.
    QTest::keyClick(last, Qt::Key_Right);
    EXPECT_EQ(p->shown(), QStringLiteral("2026-04-01"));
    EXPECT_EQ(p->monthTitle()->text(), QStringLiteral("April 2026"));
    auto* focused = qobject_cast<DayCell*>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->day(), QStringLiteral("2026-04-01"));

    focused->setFocus();
    // A month back from 1 April would be 1 March, which lies before today, so the focus lands on
    // the 10th instead.
    QTest::keyClick(focused, Qt::Key_PageUp);
    EXPECT_EQ(p->shown(), QStringLiteral("2026-03-01"));
    focused = qobject_cast<DayCell*>(QApplication::focusWidget());
    ASSERT_TRUE(focused) << "the focus stays on the grid";
    EXPECT_EQ(focused->day(), QStringLiteral("2026-03-10")) << "it stops at today";
    // Today is the earliest day, so a further step back leaves the focus where it is.
    QTest::keyClick(focused, Qt::Key_Left);
    EXPECT_EQ(qobject_cast<DayCell*>(QApplication::focusWidget())->day(), QStringLiteral("2026-03-10"));
    // The unique_ptr owns the picker, so it is taken out of the window before both go out of
    // scope.
    p->setParent(nullptr);
}

// The child is a plain black square over the whole card, so any black in a corner would show that
// it was not cut.
TEST(WhenCardTest, ItCutsWhatItHoldsToItsRoundedShape)
{
    WhenCard card;
    card.setFill(Qt::white);
    auto* inside = new QWidget(&card);
    inside->setAutoFillBackground(true);
    QPalette colours = inside->palette();
    colours.setColor(QPalette::Window, Qt::black);
    inside->setPalette(colours);
    card.resize(100, 60);
    inside->setGeometry(card.rect());
    const QImage image = drawn(card, 1);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corner is cut";
    // Away from the corners the child still covers the card's white fill.
    EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::black));
    // The corner's circle has radius 12 and its centre at (12, 12). The point (1, 1) is about 15.6
    // away and so outside; (12, 1) is 11 away and so inside.
    EXPECT_FALSE(card.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(card.mask().contains(QPoint(12, 1)));
}
