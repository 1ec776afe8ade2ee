/*
 * Sends key and mouse events to the cells and checks where the focus lands and what the owner is
 * told. The fixture holds the grid between two other widgets, `before` and `after`, and records
 * the callbacks in `picks` and `browses`. Tests that follow the focus first assert that the window
 * is shown, because moveFocus() sets no focus in a hidden one.
 */
#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "testing/app/MonthGridFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

QString focusedDay()
{
    // The cast gives null both for no focus and for another kind of widget; the text returned then
    // can never equal a day key.
    auto* cell = qobject_cast<DayCell*>(QApplication::focusWidget());
    return cell ? cell->day() : QStringLiteral("(no cell)");
}

} // namespace

using MonthGridKeys = MonthGridFixture;

TEST_F(MonthGridKeys, ArrowAndPageKeysMoveAcrossMonthsAndYears)
{
    struct Case {
        const char* from;
        Qt::Key key;
        bool shift;
        const char* to;
        const char* browse; // "" when the month stays
    };
    // Besides plain steps, these cross month and year ends and cut days that the target month
    // lacks. 2028 is a leap year, so 31 January pages to the 29th, while 29 February moved a year
    // either way becomes the 28th.
    const Case cases[] = {
        {"2026-03-10", Qt::Key_Left, false, "2026-03-09", ""},
        {"2026-03-10", Qt::Key_Right, false, "2026-03-11", ""},
        {"2026-03-10", Qt::Key_Up, false, "2026-03-03", ""},
        {"2026-03-10", Qt::Key_Down, false, "2026-03-17", ""},
        {"2026-03-31", Qt::Key_Right, false, "2026-04-01", "2026-04-01"},
        {"2026-03-01", Qt::Key_Left, false, "2026-02-28", "2026-02-01"},
        {"2026-03-03", Qt::Key_Up, false, "2026-02-24", "2026-02-01"},
        {"2026-03-27", Qt::Key_Down, false, "2026-04-03", "2026-04-01"},
        {"2026-01-31", Qt::Key_PageDown, false, "2026-02-28", "2026-02-01"},
        {"2028-01-31", Qt::Key_PageDown, false, "2028-02-29", "2028-02-01"},
        {"2026-03-31", Qt::Key_PageUp, false, "2026-02-28", "2026-02-01"},
        {"2026-05-31", Qt::Key_PageDown, false, "2026-06-30", "2026-06-01"},
        {"2026-12-31", Qt::Key_PageDown, false, "2027-01-31", "2027-01-01"},
        {"2028-02-29", Qt::Key_PageUp, true, "2027-02-28", "2027-02-01"},
        {"2028-02-29", Qt::Key_PageDown, true, "2029-02-28", "2029-02-01"},
        {"2026-03-15", Qt::Key_PageDown, true, "2027-03-15", "2027-03-01"},
    };
    ASSERT_TRUE(shown());
    for (const Case& c : cases) {
        const QString from = QLatin1String(c.from);
        SCOPED_TRACE((from + QStringLiteral(" key %1 shift %2").arg(c.key).arg(c.shift)).toStdString());
        // The case before may have left the grid on another month and an entry in `browses`, so
        // both are reset.
        show(from.left(8) + QStringLiteral("01"));
        browses.clear();
        DayCell* start = cellOf(*grid, from);
        ASSERT_TRUE(start);
        start->setFocus();
        // Sent to the cell instead of calling moveFocus(), so the way from the cell to the grid is
        // tested too.
        QTest::keyClick(start, c.key, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(focusedDay(), QLatin1String(c.to));
        const std::vector<QString> expected =
            *c.browse ? std::vector<QString>{QLatin1String(c.browse)} : std::vector<QString>{};
        EXPECT_EQ(browses, expected);
        EXPECT_EQ(grid->shownMonth().left(7), QLatin1String(c.to).left(7)) << "the owner refilled the grid";
    }
}

TEST_F(MonthGridKeys, ADayWithNoVisibleCellLeavesTheFocusWhereItWas)
{
    ASSERT_TRUE(shown());
    // With no owner to answer, the grid keeps its month when a move leaves it.
    grid->onBrowse = nullptr;
    show(QStringLiteral("2026-02-01"), 1); // four weeks, 1 to 28 February
    DayCell* start = cellOf(*grid, QStringLiteral("2026-02-25"));
    start->setFocus();
    // Down leads to 4 March, which sits at index 31, in a cell hidden below the four rows, so no
    // cell is found.
    QTest::keyClick(start, Qt::Key_Down);
    EXPECT_EQ(focusedDay(), QStringLiteral("2026-02-25"));

    show(QStringLiteral("2026-03-01"));
    DayCell* edge = cellOf(*grid, QStringLiteral("2026-03-01"));
    edge->setFocus();
    // The March grid starts on Monday 23 February, so the 28th has a visible cell although the
    // month did not change.
    QTest::keyClick(edge, Qt::Key_Left);
    EXPECT_EQ(focusedDay(), QStringLiteral("2026-02-28")) << "an outside day still on the grid takes the focus";
}

TEST_F(MonthGridKeys, ReturnEnterAndSpacePickTheFocusedDayButNotAPastOne)
{
    ASSERT_TRUE(shown());
    grid->setEarliest(today);
    show(QStringLiteral("2026-03-01"));
    DayCell* cell = cellOf(*grid, QStringLiteral("2026-03-12"));
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::keyClick(cell, Qt::Key_Enter);
    QTest::keyClick(cell, Qt::Key_Space);
    // One entry for each key, which also shows that no key picks twice.
    EXPECT_EQ(picks, std::vector<QString>(3, QStringLiteral("2026-03-12")));

    picks.clear();
    // Tries each way in, two keys, the mouse and click(), on a day just before the earliest.
    DayCell* past = cellOf(*grid, QStringLiteral("2026-03-09"));
    QTest::keyClick(past, Qt::Key_Return);
    QTest::keyClick(past, Qt::Key_Space);
    QTest::mouseClick(past, Qt::LeftButton);
    past->click();
    EXPECT_TRUE(picks.empty());

    cell->setFocus();
    // The steps go to the 11th and the 10th; the third aims at the 9th and is held at the earliest
    // day.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    }
    EXPECT_EQ(focusedDay(), QStringLiteral("2026-03-10")) << "a past day does not take the focus";
}

TEST_F(MonthGridKeys, ClicksReportTheirDayButHiddenCellsNothing)
{
    // This February starts on a Monday and fills four rows, so index 10 is the 11th and index 30
    // is hidden.
    show(QStringLiteral("2021-02-01"));
    ASSERT_TRUE(shown());
    DayCell* first = cellOf(*grid, QStringLiteral("2021-02-01"));
    QTest::mouseClick(first, Qt::LeftButton);
    grid->days()[10]->click();
    grid->days()[30]->click();
    EXPECT_EQ(picks, (std::vector<QString>{QStringLiteral("2021-02-01"), QStringLiteral("2021-02-11")}));
    EXPECT_EQ(first->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MonthGridKeys, TabEntersAtTheFocusTargetAndLeavesAtOnce)
{
    due = QStringLiteral("2026-03-18");
    show(QStringLiteral("2026-03-01"));
    ASSERT_TRUE(shown());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(focusedDay(), QStringLiteral("2026-03-18"));
    // A single Tab has to leave the grid, not step to the next day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(focusedDay(), QStringLiteral("2026-03-18"));
    // Moves the focus to the 19th, away from the day where Tab enters; Backtab must still reach
    // `before` instead of stopping at the 18th.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before) << "from a day reached by arrows too";
}

TEST_F(MonthGridKeys, ACellWhoseGridIsGoneKeysLikeAPlainButton)
{
    show(QStringLiteral("2026-03-01"));
    DayCell* cell = cellOf(*grid, today);
    // Gives the cell another parent, since deleting the grid would delete its children with it.
    cell->setParent(&window);
    int clicks = 0;
    QObject::connect(cell, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    delete grid;
    grid = nullptr;
    EXPECT_EQ(cell->grid(), nullptr);
    QTest::keyClick(cell, Qt::Key_Right);
    QTest::keyClick(cell, Qt::Key_Space);
    QTest::keyClick(cell, Qt::Key_Return);
    // Space and Return count one click each; Right, with no grid to move in, adds none.
    EXPECT_EQ(clicks, 2);
    delete cell;
}
