/*
 * Drives the due-date popover through named script steps and checks what they leave in the store.
 * A test puts the to-do in a known state, opens the popover over it, sends steps through step(),
 * then reads the outcome back with due(), reminder() or stored(), so the assertions follow the
 * data and not the widgets. A probe installed in SetUp gathers edits into a vector, which lets
 * tests also assert that nothing was edited. Dates in the tables are counted from the fixture's
 * fixed Monday.
 */
#include "app/automation/RunRecords.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/due/DayCell.h"
#include "app/due/DueDatePopover.h"
#include "app/due/MonthGrid.h"
#include "app/due/ReminderDayPicker.h"
#include "core/present/When.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/Popover.h"
#include "testing/app/ScriptStepsFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Milk selected, its detail pane showing; the fixture's day is Monday
// 2024-03-04, past noon.
class DueSteps : public ScriptStepsFixture {
protected:
    QString milk;
    // Filled only by the probe that SetUp installs; it starts empty for each test, since gtest
    // builds a new fixture object every time.
    std::vector<app::DueEdit> edits;

    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        milk = rowID(0);
        openInDetail(milk);
        // The probe sits in a slot reached through a static accessor and captures this fixture, so
        // it must be cleared before the fixture is destroyed, or a later edit would write into a
        // dead vector.
        app::DueDatePopover::editProbe() = [this](const app::DueEdit& edit) { edits.push_back(edit); };
    }
    void TearDown() override
    {
        // Cleared before the popover closes, so nothing that closing sets off can still reach
        // `edits`.
        app::DueDatePopover::editProbe() = nullptr;
        closePopover();
        ScriptStepsFixture::TearDown();
    }

    void closePopover()
    {
        // Does nothing when no popover is open. The events are drained so that the closing has run
        // its course before the next step looks for a popover.
        if (kit::Popover* popover = app::DueDatePopover::shown()) {
            popover->close();
            drainEvents();
        }
    }
    // A fresh popover over the to-do as it is stored now.
    void reopen()
    {
        closePopover();
        step(QStringLiteral("openDue"));
        ASSERT_NE(shown(), nullptr);
    }
    app::DueDatePopover* shown() const
    {
        // Null in two cases: no popover is open, or the open one holds some other content and the
        // cast fails.
        kit::Popover* popover = app::DueDatePopover::shown();
        return popover ? qobject_cast<app::DueDatePopover*>(popover->content()) : nullptr;
    }

    // Fetches again on every call, so a test sees what the last step stored. The to-do must exist,
    // as the result is dereferenced unchecked.
    TaskRecord stored() const { return *model->store().fetch<TaskRecord>(milk); }
    QString due() const { return stored().dueDate.value_or(QStringLiteral("none")); }
    // The reminder as the popover reads it: "off", "relative -1 09:00" or
    // "fixed 2024-03-12 09:00".
    QString reminder() const
    {
        // The offset counts from the due day: with a due day of 2024-03-07, "relative -1 09:00"
        // means 2024-03-06 at nine. Any summary that is neither relative nor fixed reads as "off".
        const When::Summary summary = When::summary(model->store().reminder(milk), model->timeZone());
        if (const auto* relative = std::get_if<When::Relative>(&summary)) {
            return QStringLiteral("relative %1 %2").arg(relative->dayOffset).arg(relative->time);
        }
        if (const auto* fixed = std::get_if<When::Fixed>(&summary)) {
            return QStringLiteral("fixed %1 %2").arg(fixed->day, fixed->time);
        }
        return QStringLiteral("off");
    }
    void setDue(const std::optional<QString>& day)
    {
        // Writes through the engine and not the popover. The model is then told of the change and
        // the events drained, so a popover opened next starts from this value; nullopt removes the
        // due day.
        model->engine().tasks().updateTask(milk, [&](TaskRecord& t) { t.dueDate = day; });
        model->noteStoreChange();
        drainEvents();
    }
};

TEST_F(DueSteps, WithoutAPopoverNoStepButOpenDueDoesAnything)
{
    setDue(QStringLiteral("2024-03-07"));
    // The due day differs from what "+1" would pick (2024-03-05), so a step that worked without a
    // popover would show in the checks below.
    const char* steps[][2] = {{"pickDueDay", "+1"}, {"whenShortcut", "Today"}, {"whenEditor", "remind"},
        {"whenRepeat", "week:1"}, {"whenRemindDay", "-1"}, {"whenRemindTime", "10:30"},
        {"whenReminderCalendar", "2024-03-06"}, {"whenClearAll", ""}};
    for (const auto& s : steps) {
        step(QString::fromUtf8(s[0]), argument(s[1]));
    }
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(due(), QStringLiteral("2024-03-07"));
    EXPECT_EQ(reminder(), QStringLiteral("off"));
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty()) << "silent, not recorded";

    model->setSelectedTaskIDs({});
    drainEvents();
    step(QStringLiteral("openDue"));
    EXPECT_EQ(shown(), nullptr) << "no to-do, no popover";
}

TEST_F(DueSteps, PickDueDayTakesDayKeysAndDaysFromTodayInTheShownMonthOnly)
{
    // A week from Sunday: six rows, the last showing April's first days.
    putSetting(*model, QStringLiteral("start_week"), QStringLiteral("sunday"));
    struct Case {
        const char* argument;
        const char* due; // after the pick, from no due date
    };
    // After a "+" the rest is a number of days from 2024-03-04, and text that is no number counts
    // as 0: "+20" gives 2024-03-24, "+x" gives today. Without the "+" only a full day key of the
    // shown month is taken.
    const Case cases[] = {
        {"+1", "2024-03-05"},
        {"+x", "2024-03-04"},
        {"+", "2024-03-04"},
        {"+0", "2024-03-04"},
        {"+20", "2024-03-24"},
        {"2024-03-20", "2024-03-20"},
        {"+-1", "2024-03-03"},
        {"-1", "none"},        // no day key
        {"2024-04-02", "none"}, // drawn in the last row, but April's
        {"2027-01-15", "none"},
        {"2024-3-20", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Every case starts with no due day, because picking the marked day removes it: "+0"
        // straight after "+" would otherwise end at "none".
        setDue(std::nullopt);
        reopen();
        step(QStringLiteral("pickDueDay"), argument(c.argument));
        EXPECT_EQ(due(), QString::fromUtf8(c.due));
    }
    // The last case left no due day, so the grid shows March. The 31st is a Sunday and opens the
    // sixth row, which runs to April 6 and so holds April 2.
    reopen();
    const QList<app::DayCell*>& days = shown()->month()->days();
    EXPECT_TRUE(std::any_of(days.begin(), days.end(), [](const app::DayCell* cell) {
        return cell->day() == QStringLiteral("2024-04-02") && cell->outside() && !cell->isHidden();
    })) << "the April day the table picks is on the grid";
}

TEST_F(DueSteps, PickingTheDueDayAgainRemovesIt)
{
    setDue(QStringLiteral("2024-03-05"));
    reopen();
    step(QStringLiteral("pickDueDay"), QStringLiteral("+1"));
    EXPECT_EQ(due(), QStringLiteral("none")) << "as a second click on the marked day does";
}

TEST_F(DueSteps, TheReminderEditorDayMenuAndTimeSetTheStoredReminder)
{
    setDue(QStringLiteral("2024-03-07"));
    reopen();
    struct Case {
        const char* name;
        const char* argument;
        const char* reminder;
    };
    // The cases share one popover and build on each other, so their order matters: "10:30" keeps
    // the -1 set before it, and "custom" turns the due day and current time into a fixed reminder.
    // "-7" from 2024-03-07 would be 2024-02-29, before today, so the reminder stays as it was.
    const Case cases[] = {
        {"whenEditor", "Remind", "off"},
        {"whenEditor", "", "off"},
        {"whenEditor", "remind", "relative 0 09:00"},
        {"whenRemindDay", "-1", "relative -1 09:00"},
        {"whenRemindTime", "10:30", "relative -1 10:30"},
        {"whenRemindDay", "abc", "relative 0 10:30"},
        {"whenRemindDay", "-2", "relative -2 10:30"},
        {"whenRemindDay", "5", "relative -2 10:30"},     // no such entry
        {"whenRemindDay", "-7", "relative -2 10:30"},    // a day already past
        {"whenRemindDay", "+-1", "relative 0 10:30"},    // not a number: 0
        {"whenRemindDay", "custom", "fixed 2024-03-07 10:30"},
        {"whenRemindTime", "18:15", "fixed 2024-03-07 18:15"},
        {"whenRemindDay", "-1", "relative -1 18:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        step(QString::fromUtf8(c.name), argument(c.argument));
        EXPECT_EQ(reminder(), QString::fromUtf8(c.reminder));
    }
    EXPECT_FALSE(shown()->problem()) << "the last pick was accepted";
}

TEST_F(DueSteps, TheReminderCalendarPicksADayOfItsShownMonth)
{
    setDue(QStringLiteral("2024-03-07"));
    reopen();
    step(QStringLiteral("whenEditor"), QStringLiteral("remind"));
    ASSERT_EQ(reminder(), QStringLiteral("relative 0 09:00"));

    step(QStringLiteral("whenReminderCalendar"), QStringLiteral("2024-04-01"));
    EXPECT_EQ(reminder(), QStringLiteral("relative 0 09:00")) << "another month's day";
    kit::Popover* calendar = shown()->dayPopover();
    ASSERT_NE(calendar, nullptr) << "the calendar opened all the same";
    EXPECT_EQ(qobject_cast<app::ReminderDayPicker*>(calendar->content())->shown(), QStringLiteral("2024-03-01"));

    step(QStringLiteral("whenReminderCalendar"), QStringLiteral("2024-03-12"));
    EXPECT_EQ(reminder(), QStringLiteral("fixed 2024-03-12 09:00"));
    // March 1 is in the shown month but before today, so the reminder picked just above stays.
    step(QStringLiteral("whenReminderCalendar"), QStringLiteral("2024-03-01"));
    EXPECT_EQ(reminder(), QStringLiteral("fixed 2024-03-12 09:00")) << "a past day";
}

TEST_F(DueSteps, RepeatAndClearAllReachTheStoredToDo)
{
    reopen();
    step(QStringLiteral("whenRepeat"), QStringLiteral("week:2"));
    EXPECT_EQ(stored().recurrenceType, QStringLiteral("week"));
    EXPECT_EQ(stored().recurrenceInterval, 2);
    EXPECT_EQ(due(), QStringLiteral("2024-03-04")) << "a repeat without a due day starts today";

    // An interval that is no number is stored as none; the 2 of the earlier repeat does not
    // linger.
    step(QStringLiteral("whenRepeat"), QStringLiteral("month:x"));
    EXPECT_EQ(stored().recurrenceType, QStringLiteral("month"));
    EXPECT_EQ(stored().recurrenceInterval, std::nullopt);

    // With the reminder on, the to-do has a due day, a repeat and a reminder, so clearing has all
    // three to remove.
    step(QStringLiteral("whenEditor"), QStringLiteral("remind"));
    ASSERT_NE(reminder(), QStringLiteral("off"));
    step(QStringLiteral("whenClearAll"));
    EXPECT_EQ(due(), QStringLiteral("none"));
    EXPECT_EQ(stored().recurrenceType, std::nullopt);
    EXPECT_EQ(reminder(), QStringLiteral("off"));
}

TEST_F(DueSteps, AShortcutTitleNoPillHasIsSilent)
{
    reopen();
    ASSERT_TRUE(shown()->shortcuts().empty());
    step(QStringLiteral("whenShortcut"), QStringLiteral("Tomorrow"));
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

} // namespace
} // namespace tf::testing
