/*
 * Fills the calendar grid through the fixture's show and reads back its rows, cell days, labels,
 * sizes, focus and spoken text. The fixture's today and due feed each fill, so a test sets those
 * fields first and calls show again after a change. The helpers at the top turn a grid or a widget
 * into plain values that can be compared. The last test needs no grid and pins how system font
 * weights map to Qt's.
 */
#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/SystemWeight.h"
#include "testing/app/MonthGridFixture.h"

#include <QAccessible>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

QStringList initialsOf(const MonthGrid& grid)
{
    QStringList texts;
    for (const QLabel* label : grid.initials()) {
        texts << label->text();
    }
    return texts;
}

int visibleCells(const MonthGrid& grid)
{
    int n = 0;
    for (const DayCell* cell : grid.days()) {
        // isHidden reads the cell's own state, unlike isVisible, which is also false while a
        // parent is not shown.
        n += cell->isHidden() ? 0 : 1;
    }
    return n;
}

// Goes through Qt's accessibility interface, the way a screen reader does, so the expectations
// cover what is announced and not just the cell's properties.
QString spoken(QWidget* widget, QAccessible::Text kind)
{
    return QAccessible::queryAccessibleInterface(widget)->text(kind);
}

} // namespace

using MonthGridFill = MonthGridFixture;

TEST_F(MonthGridFill, RowsHeightInitialsAndFirstCellFollowTheMonthAndFirstWeekday)
{
    // firstWeekday counts from 1 for Sunday to 7 for Saturday. The weeks are the lead days plus
    // the month's length, rounded up to whole rows. August 2026 starts on a Saturday: from Monday
    // that is 5 lead days, and 5 + 31 = 36 needs 6 rows, while from Saturday the 31 days fit in 5.
    // February 2026 from Sunday has no lead, so its 28 days fill exactly 4.
    struct Case {
        const char* month;
        int firstWeekday;
        int weeks;
        const char* firstCell;
        const char* initials;
    };
    const Case cases[] = {
        {"2026-02-01", 1, 4, "2026-02-01", "Su Mo Tu We Th Fr Sa"},
        {"2021-02-01", 2, 4, "2021-02-01", "Mo Tu We Th Fr Sa Su"},
        {"2026-02-01", 3, 5, "2026-01-27", "Tu We Th Fr Sa Su Mo"},
        {"2026-03-01", 4, 5, "2026-02-25", "We Th Fr Sa Su Mo Tu"},
        {"2026-02-01", 5, 5, "2026-01-29", "Th Fr Sa Su Mo Tu We"},
        {"2026-02-01", 6, 5, "2026-01-30", "Fr Sa Su Mo Tu We Th"},
        {"2026-08-01", 7, 5, "2026-08-01", "Sa Su Mo Tu We Th Fr"},
        {"2026-06-01", 2, 5, "2026-06-01", "Mo Tu We Th Fr Sa Su"},
        {"2026-08-01", 2, 6, "2026-07-27", "Mo Tu We Th Fr Sa Su"},
        {"2026-08-01", 1, 6, "2026-07-26", "Su Mo Tu We Th Fr Sa"},
        {"2028-02-01", 2, 5, "2028-01-31", "Mo Tu We Th Fr Sa Su"},
    };
    for (const Case& c : cases) {
        // All rows share the same expectations, so the trace tells which month and weekday failed.
        SCOPED_TRACE(QStringLiteral("%1 from weekday %2").arg(QLatin1String(c.month)).arg(c.firstWeekday).toStdString());
        show(QLatin1String(c.month), c.firstWeekday);
        EXPECT_EQ(grid->weekCount(), c.weeks);
        // Each week adds 27 pixels below a strip of 22: 4 weeks make 130, 6 weeks make 184.
        EXPECT_EQ(grid->height(), c.weeks * 27 + 22);
        EXPECT_EQ(visibleCells(*grid), c.weeks * 7) << "cells past the last week are hidden";
        EXPECT_EQ(grid->days().front()->day(), QLatin1String(c.firstCell));
        EXPECT_EQ(initialsOf(*grid).join(QLatin1Char(' ')), QLatin1String(c.initials));
        EXPECT_EQ(grid->shownMonth(), QLatin1String(c.month));
    }
}

TEST_F(MonthGridFill, CellsSitInSevenEqualColumnsUnderTheLabelStrip)
{
    show(QStringLiteral("2026-08-01"));
    ASSERT_TRUE(shown());
    // The positions below rest on this width: 238 is 7 columns of 34, so column 3 starts at 102
    // and column 6 at 204. Cell 41 is the last of six rows, in row 5 counted from 0.
    ASSERT_EQ(grid->width(), 238);
    EXPECT_EQ(grid->initials()[3]->geometry(), QRect(102, 3, 34, 16));
    EXPECT_EQ(grid->days()[0]->geometry(), QRect(0, 22, 34, 27));
    EXPECT_EQ(grid->days()[41]->geometry(), QRect(204, 22 + 5 * 27, 34, 27));
    show(QStringLiteral("2021-02-01"));
    // Four weeks use cells 0 to 27, which makes 28 the first hidden one.
    EXPECT_TRUE(grid->days()[27]->isVisibleTo(grid));
    EXPECT_FALSE(grid->days()[28]->isVisibleTo(grid));
    EXPECT_EQ(grid->height(), 130);
}

TEST_F(MonthGridFill, InitialsAreTheFirstTwoCharactersAndSpeakTheFullName)
{
    show(QStringLiteral("2026-03-01"), 2);
    EXPECT_EQ(grid->initials().front()->accessibleName(), QStringLiteral("Monday"));
    EXPECT_EQ(grid->initials().back()->accessibleName(), QStringLiteral("Sunday"));

    // The default locale belongs to the whole process, so it is changed before show fills the
    // labels and put back at the end. The checks in between are EXPECT, which carry on after a
    // failure, so the restoring line is still reached.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    show(QStringLiteral("2026-03-01"), 1);
    // These labels cannot be cut from the full name: two characters of 日曜日 would give 日曜.
    EXPECT_EQ(initialsOf(*grid).join(QString()), QStringLiteral("日月火水木金土")) << "one-character names stay whole";
    EXPECT_EQ(grid->initials().front()->accessibleName(), QStringLiteral("日曜日"));

    QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
    show(QStringLiteral("2026-03-01"), 2);
    // A character here is what a reader sees as one, not a code point. सोम is two characters but
    // three code points, and a cut after two code points would lose the म.
    EXPECT_EQ(grid->initials()[0]->text(), QStringLiteral("सोम")) << "a vowel sign stays with its letter";
    EXPECT_EQ(grid->initials()[1]->text(), QStringLiteral("मंग"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(MonthGridFill, MarksTodayTheDueDayOutsideAndPastDaysWithTheirSpokenDates)
{
    due = QStringLiteral("2026-03-18");
    show(QStringLiteral("2026-03-01"));
    DayCell* t = cellOf(*grid, today);
    DayCell* d = cellOf(*grid, *due);
    // March 2026 starts on a Sunday, so this day is on the grid because the week shown here starts
    // on another weekday.
    DayCell* o = cellOf(*grid, QStringLiteral("2026-02-28"));
    ASSERT_TRUE(t && d && o);
    EXPECT_TRUE(t->isToday() && !t->isDue() && !t->outside());
    EXPECT_TRUE(d->isDue() && !d->isToday());
    EXPECT_TRUE(o->outside());
    EXPECT_EQ(o->number(), QStringLiteral("28"));
    EXPECT_EQ(cellOf(*grid, QStringLiteral("2026-03-05"))->number(), QStringLiteral("5"));
    EXPECT_EQ(spoken(t, QAccessible::Name), QStringLiteral("Tuesday, March 10, 2026, today"));
    // Being today is not a selection: the value stays empty until the day is also the due day.
    EXPECT_EQ(spoken(t, QAccessible::Value), QString());
    EXPECT_EQ(spoken(d, QAccessible::Name), QStringLiteral("Wednesday, March 18, 2026, due"));
    EXPECT_EQ(spoken(d, QAccessible::Value), QStringLiteral("selected"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(d)->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid)->role(), QAccessible::Table);
    for (const DayCell* cell : grid->days()) {
        EXPECT_FALSE(cell->isPast()) << "no day is past without an earliest day";
    }

    due = today;
    show(QStringLiteral("2026-03-01"));
    // t is not looked up again: filling the same month reuses the same cells, so the pointer still
    // stands for 10 March.
    EXPECT_TRUE(t->isToday() && t->isDue());
    EXPECT_EQ(spoken(t, QAccessible::Name), QStringLiteral("Tuesday, March 10, 2026, today, due"));
    EXPECT_EQ(spoken(t, QAccessible::Value), QStringLiteral("selected"));

    // The limit itself stays open: the 9th becomes past and disabled, the 10th does not.
    grid->setEarliest(today);
    show(QStringLiteral("2026-03-01"));
    EXPECT_TRUE(cellOf(*grid, QStringLiteral("2026-03-09"))->isPast());
    EXPECT_FALSE(cellOf(*grid, QStringLiteral("2026-03-09"))->isEnabled());
    EXPECT_FALSE(t->isPast());
    EXPECT_TRUE(t->isEnabled());
}

TEST_F(MonthGridFill, TheFocusTargetIsTheDueDayElseTodayElseTheFirst)
{
    struct Case {
        std::optional<QString> due;
        const char* month;
        const char* target;
    };
    // The rows walk down the order of preference. A due day in May is not on the March grid, so
    // today takes over; April shows neither, so the target is 1 April, the first day of the month
    // and not the first cell, which belongs to March.
    const Case cases[] = {
        {QStringLiteral("2026-03-18"), "2026-03-01", "2026-03-18"},
        {QStringLiteral("2026-05-18"), "2026-03-01", "2026-03-10"},
        {std::nullopt, "2026-03-01", "2026-03-10"},
        {QStringLiteral("2026-05-18"), "2026-04-01", "2026-04-01"},
        {std::nullopt, "2026-08-01", "2026-08-01"},
    };
    for (const Case& c : cases) {
        due = c.due;
        show(QLatin1String(c.month));
        QStringList targets;
        for (const DayCell* cell : grid->days()) {
            if (cell->isFocusTarget()) {
                targets << cell->day();
                EXPECT_EQ(cell->focusPolicy(), Qt::TabFocus);
            } else {
                EXPECT_EQ(cell->focusPolicy(), Qt::NoFocus);
            }
        }
        // Comparing the whole list also shows that there is exactly one target, so Tab stops once
        // in the grid.
        EXPECT_EQ(targets, QStringList{QLatin1String(c.target)}) << c.month;
    }
}

TEST_F(MonthGridFill, KeysThatDoNotReadStillFillAWholeMonth)
{
    show(QStringLiteral("not a month"));
    EXPECT_EQ(grid->shownMonth(), QStringLiteral("2026-03-01")) << "today's month stands in";
    // With Monday first, March 2026 has 6 lead days, and 6 + 31 = 37 takes all six rows.
    EXPECT_EQ(visibleCells(*grid), 42);

    // With today unreadable too, the month that stands in is not fixed by the test. The checks
    // cover its form: a key of ten characters and at least the 28 days of the shortest month.
    today = QStringLiteral("never");
    show(QStringLiteral("2026-13"));
    EXPECT_EQ(grid->shownMonth().size(), 10);
    EXPECT_GE(visibleCells(*grid), 28);

    today = QStringLiteral("2026-03-10");
    show(QStringLiteral("2026-06"));
    EXPECT_EQ(grid->shownMonth(), QStringLiteral("2026-06-01")) << "a month without its day reads as day 1";

    grid->setFirstWeekday(9);
    EXPECT_EQ(grid->firstWeekday(), 2);
}

TEST(SystemWeight, NamedWeightsLandOnQtsAndOthersBetweenThem)
{
    EXPECT_EQ(systemWeight(0), QFont::Normal);
    EXPECT_EQ(systemWeight(0.23), QFont::Medium);
    EXPECT_EQ(systemWeight(0.3), QFont::DemiBold);
    EXPECT_EQ(systemWeight(0.4), QFont::Bold);
    // Between two named weights the exact number is left open and just the order is pinned: 0.27
    // lies between 0.23 and 0.3, so it must land strictly between Medium and DemiBold.
    EXPECT_GT(systemWeight(0.27), QFont::Medium);
    EXPECT_LT(systemWeight(0.27), QFont::DemiBold);
    EXPECT_GT(systemWeight(0.36), QFont::DemiBold);
    EXPECT_LT(systemWeight(0.36), QFont::Bold);
    // Values far out of range end at Qt's lightest and heaviest named weights.
    EXPECT_EQ(systemWeight(-2), QFont::Thin);
    EXPECT_EQ(systemWeight(3), QFont::Black);
}
