/*
 * Checks the popover in both directions: a schedule written through the engine must show in its
 * widgets, and a call on the popover must come out as edits, stored rows, notes, sounds or alerts.
 * The fixture hooks the popover's static edit probe and permission functions and the program's
 * sounds, so results can be read without a user. Tables of schedules over the shared to-do clear
 * it before applying the next case. Store changes reach an open popover through the event loop, so
 * tests drain events or wait before they read redrawn widgets.
 */
#include "app/due/DueDatePopover.h"

#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/PullDown.h"
#include "app/due/WhenRow.h"
#include "app/shell/ProgramSounds.h"
#include "core/net/DiagnosticLog.h"
#include "core/sync/ReminderEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/desktop/Sounds.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/desktop/ScrollBarWaits.h"
#include "testing/store/PutRecord.h"
#include "testing/store/TableRows.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// One to-do of Ann's at 13:00:40 on Monday 2024-03-04 in Berlin, with the
// popover's edits recorded as they go to the engine.
class DueDatePopoverTest : public AppModelFixture {
public:
    std::unique_ptr<AppModel> model = primary();
    QString list = addList(*model, QStringLiteral("Home"));
    QString task = model->engine().tasks().createTask(list, QStringLiteral("Taxes"), {}).id;
    // Filled by the probe. Tests that count edits clear it after opening the popover, so that just
    // the action under test is counted.
    std::vector<DueEdit> edits;
    kit::RecordedSounds sounds;
    // Read when the popover asks, so a test changes the answer by assigning this, even after the
    // popover is open.
    PushSetting::Permission permission = PushSetting::Permission::allowed;
    QWidget window;
    // Owned by window through Qt's parent link, and declared after it because it is constructed
    // with that parent.
    QPushButton* chip = new QPushButton(QStringLiteral("When"), &window);

    DueDatePopoverTest()
    {
        DueDatePopover::editProbe() = [this](const DueEdit& edit) { edits.push_back(edit); };
        // The first function answers from the permission field; the others do nothing or return
        // true, so the tests reach no platform setting through them.
        DueDatePopover::permissions() = {
            [this]() -> QCoro::Task<PushSetting::Permission> { co_return permission; },
            [](AppModel&) {},
            [] { return true; },
            [](AppModel&) {},
        };
        setProgramSounds(&sounds);
        window.resize(400, 300);
        chip->move(20, 20);
    }
    ~DueDatePopoverTest() override
    {
        // A popover made by DueDatePopover::show isn't owned by a test, and it works on the model,
        // so it has to go before the model shuts down.
        if (DueDatePopover::shown()) {
            delete DueDatePopover::shown().data();
        }
        // The probe captures this fixture and the sounds are a member of it; both are unhooked
        // before the members are destroyed.
        DueDatePopover::editProbe() = nullptr;
        setProgramSounds(nullptr);
        drainEvents();
        // Shutdown is asynchronous. Blocking here lets it finish while the model and the rest of
        // the fixture still exist.
        blockOn(model->shutdown());
    }

    // Writes all three fields, so an argument left out clears its field: a call with just a due
    // day also removes an earlier repeat. A reminder is not touched here.
    void schedule(std::optional<QString> due, std::optional<QString> type = {}, std::optional<std::int64_t> interval = {})
    {
        model->engine().tasks().updateTask(task, [&](TaskRecord& record) {
            record.dueDate = due;
            record.recurrenceType = type;
            record.recurrenceInterval = interval;
        });
    }
    // The offset counts days from the due day and the time is local: due 2024-03-11 with -1 and
    // 12:00 means noon in Berlin on March 10.
    void relative(std::int64_t offset, const QString& time)
    {
        model->engine().reminders().setRelativeReminder(task, offset, time, zone);
    }
    // remindAt is a UTC instant, madeIn the zone it was chosen in: 2024-03-06T08:00:00Z made in
    // Berlin is 09:00 there.
    void fixed(const QString& remindAt, const QString& madeIn)
    {
        model->engine().reminders().setReminder(task, remindAt, madeIn);
    }

    // A popover without the chip and the kit::Popover around it, owned by the caller. It is shown
    // and drained so that isVisible and the first drawing can be relied on.
    std::unique_ptr<DueDatePopover> open()
    {
        auto popover = std::make_unique<DueDatePopover>(*model, task);
        popover->show();
        drainEvents();
        return popover;
    }

    // What a screen reader gets, which can differ from the drawn text: the day button draws a
    // short date but speaks a long one.
    static QString spoken(QWidget* widget, QAccessible::Text kind)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(kind);
    }

    static QStringList ticked(QToolButton* menu)
    {
        QStringList out;
        for (QAction* item : menu->menu()->actions()) {
            if (item->isChecked()) {
                out << item->text();
            }
        }
        return out;
    }
    // Separators are skipped, so the list holds just choices the user can't take.
    static QStringList disabled(QToolButton* menu)
    {
        QStringList out;
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator() && !item->isEnabled()) {
                out << item->text();
            }
        }
        return out;
    }
};

// One schedule and what the popover must show for it. With editor false, dayMenu, dayValue and
// dayTitle are not compared, so their values in such rows have no effect; the ticks, the disabled
// choices and the repeat are compared in all rows.
struct Shows {
    const char* name;
    std::function<void(DueDatePopoverTest&)> setUp;
    QString heading;
    // Expected once there is a due date, a reminder or a repeat, even if it is the repeat alone.
    bool clearAll;
    // Also the expected state of the reminder switch.
    bool editor;
    bool dayMenu;      // else the "Date" label
    bool dayValue;     // else the day button
    QString dayTitle;  // the day menu's title, or the day button's text
    QStringList dayTicked;
    // Offsets whose instant would already have passed. Without a due date there is no day to count
    // from, and the rows expect none disabled.
    QStringList dayDisabled;
    QStringList repeatTicked;
    QString repeatValue;
};

} // namespace

TEST_F(DueDatePopoverTest, RedrawsEachSchedule)
{
    const std::vector<Shows> cases = {
        {"nothing set", [](DueDatePopoverTest&) {}, "When", false, false, false, false, "Mon, Mar 4 ", {}, {},
            {"Never"}, "Never"},
        {"due today with a relative reminder",
            [](DueDatePopoverTest& t) {
                // At 13:00:40 the same day's 18:00 is still ahead, while the three earlier offsets
                // all fall before today.
                t.schedule(QStringLiteral("2024-03-04"));
                t.relative(0, QStringLiteral("18:00"));
            },
            "Due Today", true, true, true, true, "Same day", {"Same day"},
            {"1 day before", "2 days before", "1 week before"}, {"Never"}, "Never"},
        {"due in a week, reminder a day before at 12:00",
            [](DueDatePopoverTest& t) {
                // A week before March 11 at 12:00 is today at 12:00, about an hour ago, so that
                // choice is disabled; two days before is March 9 and stays enabled.
                t.schedule(QStringLiteral("2024-03-11"), QStringLiteral("week"), 1);
                t.relative(-1, QStringLiteral("12:00"));
            },
            "Due Mon, Mar 11", true, true, true, true, "1 day before", {"1 day before"}, {"1 week before"},
            {"Weekly"}, "Weekly"},
        {"fixed reminder without due date",
            [](DueDatePopoverTest& t) {
                t.fixed(QStringLiteral("2024-03-06T08:00:00Z"), QStringLiteral("Europe/Berlin"));
            },
            "Reminder", true, true, false, false, "Wed, Mar 6 ", {}, {}, {"Never"}, "Never"},
        {"fixed reminder with a due date ticks Custom",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-10"));
                // March 6 is four days before the due day, and a fixed reminder ticks Custom
                // rather than an offset. The week-before choice would be March 3, already past.
                t.fixed(QStringLiteral("2024-03-06T08:00:00Z"), QStringLiteral("Europe/Berlin"));
            },
            "Due Sun, Mar 10", true, true, true, false, "Custom", {"Custom…"}, {"1 week before"}, {"Never"}, "Never"},
        {"a repeat the menu lacks gets its own ticked choice",
            [](DueDatePopoverTest& t) { t.schedule(QStringLiteral("2024-03-05"), QStringLiteral("day"), 3); },
            "Due Tue, Mar 5", true, false, true, true, "Custom", {}, {"1 day before", "2 days before", "1 week before"},
            {"Every 3 days"}, "Every 3 days"},
        {"a repeat alone shows Clear All",
            [](DueDatePopoverTest& t) { t.schedule(std::nullopt, QStringLiteral("month"), 1); }, "When", true, false,
            false, false, "Mon, Mar 4 ", {}, {}, {"Monthly"}, "Monthly"},
    };
    for (const Shows& c : cases) {
        SCOPED_TRACE(c.name);
        // The schedule helper doesn't remove reminders, so one from the previous case would
        // otherwise show up in this one.
        model->engine().reminders().clearSchedule(task);
        c.setUp(*this);
        auto popover = open();
        EXPECT_EQ(popover->heading()->text(), c.heading);
        EXPECT_EQ(!popover->clearAll()->isHidden(), c.clearAll);
        EXPECT_EQ(!popover->remindEditor()->isHidden(), c.editor);
        EXPECT_EQ(popover->remindRow()->isChecked(), c.editor);
        // isHidden reads a widget's own flag, but isVisible also needs its ancestors shown. The
        // day controls are therefore compared while the editor is open.
        if (c.editor) {
            EXPECT_EQ(popover->dayMenu()->isVisible(), c.dayMenu);
            EXPECT_EQ(popover->dateLabel()->isVisible(), !c.dayMenu);
            EXPECT_EQ(popover->dayValue()->isVisible(), c.dayValue);
            EXPECT_EQ(popover->dayButton()->isVisible(), !c.dayValue);
            if (c.dayMenu) {
                EXPECT_EQ(spoken(popover->dayMenu(), QAccessible::Value), c.dayTitle);
            } else {
                EXPECT_EQ(popover->dayButton()->text(), c.dayTitle);
            }
        }
        EXPECT_EQ(ticked(popover->dayMenu()), c.dayTicked);
        EXPECT_EQ(disabled(popover->dayMenu()), c.dayDisabled);
        EXPECT_EQ(ticked(popover->repeatMenu()), c.repeatTicked);
        EXPECT_EQ(popover->repeatValue(), c.repeatValue);
        EXPECT_EQ(spoken(popover->repeatMenu(), QAccessible::Value), c.repeatValue);
        EXPECT_TRUE(popover->shortcuts().empty());
    }
}

TEST_F(DueDatePopoverTest, ZoneNoteOnlyForAnotherZone)
{
    schedule(QStringLiteral("2024-03-06"));
    // 14:00Z is 09:00 in New York and 15:00 in Berlin in early March; the note names the
    // reminder's zone and gives the local equivalent.
    fixed(QStringLiteral("2024-03-06T14:00:00Z"), QStringLiteral("America/New_York"));
    auto popover = open();
    EXPECT_FALSE(popover->zoneLine()->isHidden());
    EXPECT_EQ(popover->zoneNote()->text(), QStringLiteral("New York time · 15:00 in Berlin"));

    // The same instant, now made in the fixture's own zone, so there is nothing to convert and the
    // line goes away.
    fixed(QStringLiteral("2024-03-06T14:00:00Z"), zone);
    // The engine was written to directly. The note and the drained events let the open popover
    // redraw before it is read.
    model->noteStoreChange();
    drainEvents();
    EXPECT_TRUE(popover->zoneLine()->isHidden());
}

TEST_F(DueDatePopoverTest, DeniedNoteOnlyAfterAReminderWasSet)
{
    permission = PushSetting::Permission::denied;
    // A due date alone sends no alert, so the denied permission isn't worth a note yet.
    schedule(QStringLiteral("2024-03-06"));
    auto popover = open();
    EXPECT_TRUE(popover->noteLine()->isHidden());

    popover->toggleRemind();
    // The permission is answered by a coroutine, so the note is read after the events have run.
    drainEvents();
    EXPECT_FALSE(popover->noteLine()->isHidden());
    EXPECT_EQ(popover->note()->text(), QStringLiteral("Notifications are off for Tallyforge, so this reminder won't alert you."));
    EXPECT_FALSE(popover->openSettings()->isHidden());
}

TEST_F(DueDatePopoverTest, AssistiveTechnologyReadsTheControlsValues)
{
    schedule(QStringLiteral("2024-03-11"), QStringLiteral("week"), 1);
    relative(-1, QStringLiteral("12:00"));
    auto popover = open();
    // Qt keeps one interface per widget for as long as the widget lives, so these pointers can be
    // asked again after the redraws below.
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(popover->dayMenu());
    EXPECT_EQ(day->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(day->text(QAccessible::Name), QStringLiteral("Remind me on"));
    EXPECT_EQ(day->text(QAccessible::Value), QStringLiteral("1 day before"));
    EXPECT_EQ(spoken(popover->repeatMenu(), QAccessible::Name), QStringLiteral("Repeat"));
    EXPECT_EQ(spoken(popover->repeatMenu(), QAccessible::Value), QStringLiteral("Weekly"));
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(popover->remindRow());
    // The switch speaks its state as 1 or 0, and the text of its value goes into Help, which has
    // to be empty while the switch is off.
    EXPECT_EQ(row->text(QAccessible::Value), QStringLiteral("1"));
    EXPECT_EQ(row->text(QAccessible::Help), popover->remindRow()->value());
    EXPECT_FALSE(row->text(QAccessible::Help).isEmpty());

    // The values follow the store.
    fixed(QStringLiteral("2024-03-07T08:00:00Z"), zone);
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(day->text(QAccessible::Value), QStringLiteral("Custom"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(popover->dayButton());
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Reminder date"));
    EXPECT_EQ(button->text(QAccessible::Value), DueDatePopover::longDate(QStringLiteral("2024-03-07")));
    EXPECT_EQ(popover->dayButton()->text(), QStringLiteral("Thu, Mar 7 ")) << "the title stays the short date";

    model->engine().reminders().clearReminder(task);
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(row->text(QAccessible::Value), QStringLiteral("0"));
    EXPECT_TRUE(row->text(QAccessible::Help).isEmpty()) << "no help while off";
}

namespace {

// The first column of the line's text: where its ink starts, less the
// first glyph's own side bearing.
int textOrigin(QWidget* line, const QString& text, const QFont& font)
{
    // Drawn at double density, so one image column is half a logical pixel and the result is
    // divided by two at the end.
    QImage image(line->size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    line->render(&image);
    // The background is sampled one logical pixel from the left edge at mid height, which works
    // because the text starts further right.
    const QColor back = image.pixelColor(2, image.height() / 2);
    // Goes column by column, so the first hit is the leftmost ink at whatever height it lies.
    for (int x = 0; x < image.width(); ++x) {
        // Leaves out two logical pixels at the top and bottom, so that drawing along those edges
        // doesn't count as text.
        for (int y = 4; y < image.height() - 4; ++y) {
            const QColor c = image.pixelColor(x, y);
            const int apart = std::abs(c.red() - back.red()) + std::abs(c.green() - back.green())
                              + std::abs(c.blue() - back.blue()) + std::abs(c.alpha() - back.alpha());
            // The sum runs over four channels, up to 1020. The threshold passes over faint
            // antialiasing: 30 apart in each channel makes 120 and is not yet ink.
            if (apart > 120) {
                // Ink in column 41 is at 20.5 logical pixels; with a left bearing of 1.5 the text
                // starts at 19. The text must not be empty, as its first character is read.
                return int(std::lround(x / 2.0 - QFontMetricsF(font).leftBearing(text.at(0))));
            }
        }
    }
    // No pixel stood out from the background.
    return -1;
}

} // namespace

TEST_F(DueDatePopoverTest, TheDayMenusTitleStartsWhereTheTimeLabelsTextStarts)
{
    struct Case {
        const char* name;
        std::function<void(DueDatePopoverTest&)> setUp;
        // Whether the line begins with the day menu's title; otherwise the Date label is measured.
        bool menu;
    };
    const Case cases[] = {
        {"a relative reminder",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-11"));
                t.relative(-1, QStringLiteral("12:00"));
            },
            true},
        {"a fixed reminder with a due date",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-11"));
                t.fixed(QStringLiteral("2024-03-07T08:00:00Z"), QStringLiteral("Europe/Berlin"));
            },
            true},
        {"without a due date the Date label", [](DueDatePopoverTest& t) { t.fixed(QStringLiteral("2024-03-07T08:00:00Z"), QStringLiteral("Europe/Berlin")); },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->engine().reminders().clearSchedule(task);
        c.setUp(*this);
        auto popover = open();
        // The menu and the label share this line, so the label leads to it even while the label
        // itself is hidden.
        QWidget* dayLine = popover->dateLabel()->parentWidget();
        QWidget* timeLine = popover->timePicker()->parentWidget();
        // With one common parent, the test would compare a line with itself and pass whatever the
        // layout.
        ASSERT_NE(dayLine, timeLine);
        // The time line's label has no accessor, so it is taken as the first item of the layout;
        // the cast fails the test if something else stands there.
        const QLabel* time = qobject_cast<QLabel*>(timeLine->layout()->itemAt(0)->widget());
        ASSERT_TRUE(time);
        const int timeStarts = textOrigin(timeLine, time->text(), time->font());
        // Also catches a line in which no ink was found.
        ASSERT_GE(timeStarts, DueDatePopover::lineInset);
        const int dayStarts = c.menu ? textOrigin(dayLine, popover->dayMenu()->title(), popover->dayMenu()->font())
                                     : textOrigin(dayLine, popover->dateLabel()->text(), popover->dateLabel()->font());
        // Both starts are rounded to whole pixels and depend on antialiasing, hence a tolerance of
        // one.
        EXPECT_NEAR(dayStarts, timeStarts, 1);
    }
}

// A schedule, one action on the popover and the edits it must produce. An empty list means the
// action has to do nothing.
struct Acts {
    const char* name;
    std::function<void(DueDatePopoverTest&)> setUp;
    std::function<void(DueDatePopover&)> act;
    std::vector<DueEdit::Kind> edits;
};

TEST_F(DueDatePopoverTest, EachActionMakesOneEdit)
{
    const QString berlin = QStringLiteral("Europe/Berlin");
    // The due day comes with a weekly repeat, so Never has something to remove. The lambda keeps
    // just the pointer, which is fine for the string literals passed below.
    const auto due = [](const char* day) {
        return [day](DueDatePopoverTest& t) { t.schedule(QString::fromLatin1(day), QStringLiteral("week"), 1); };
    };
    // A repeat key is a type and an interval: week:1 gives week and 1, day:x gives day without an
    // interval, and a null key means Never. Switching the reminder on takes 09:00 on the due day;
    // if that is today, 09:00 has passed at 13:00:40 and it becomes 14:00. Without a due day it
    // becomes a fixed reminder for tomorrow at 09:00 in Berlin, which is 08:00Z.
    const std::vector<Acts> cases = {
        {"the due day again clears it", due("2024-03-06"), [](DueDatePopover& p) { p.pickDay(QStringLiteral("2024-03-06")); },
            {DueEdit::SetDue{std::nullopt}}},
        {"another day moves it", due("2024-03-06"), [](DueDatePopover& p) { p.pickDay(QStringLiteral("2024-03-08")); },
            {DueEdit::SetDue{QStringLiteral("2024-03-08")}}},
        {"a repeat without due date makes it due today", [](DueDatePopoverTest&) {},
            [](DueDatePopover& p) { p.setRepeat(QStringLiteral("week:1")); },
            {DueEdit::SetRepeat{QStringLiteral("week"), 1, QStringLiteral("2024-03-04")}}},
        {"Never keeps the due date", due("2024-03-06"), [](DueDatePopover& p) { p.setRepeat(QString()); },
            {DueEdit::SetRepeat{std::nullopt, std::nullopt, std::nullopt}}},
        {"a key without interval", due("2024-03-06"), [](DueDatePopover& p) { p.setRepeat(QStringLiteral("day:x")); },
            {DueEdit::SetRepeat{QStringLiteral("day"), std::nullopt, std::nullopt}}},
        {"switch on, due tomorrow", due("2024-03-05"), [](DueDatePopover& p) { p.toggleRemind(); },
            {DueEdit::Relative{0, QStringLiteral("09:00"), berlin}}},
        {"switch on, due today at 13:00", due("2024-03-04"), [](DueDatePopover& p) { p.toggleRemind(); },
            {DueEdit::Relative{0, QStringLiteral("14:00"), berlin}}},
        {"switch on without due date", [](DueDatePopoverTest&) {}, [](DueDatePopover& p) { p.toggleRemind(); },
            {DueEdit::Fixed{QStringLiteral("2024-03-05T08:00:00Z"), berlin}}},
        {"switch off",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-06"));
                t.relative(0, QStringLiteral("09:00"));
            },
            [](DueDatePopover& p) { p.toggleRemind(); }, {DueEdit::ReminderOff{}}},
        {"Custom on a relative reminder makes it fixed",
            [](DueDatePopoverTest& t) {
                // A day before March 6 at 09:00 is March 5, 08:00Z. The change to a fixed reminder
                // keeps that instant.
                t.schedule(QStringLiteral("2024-03-06"));
                t.relative(-1, QStringLiteral("09:00"));
            },
            [](DueDatePopover& p) { p.pickDayFromMenu(DueDatePopover::customTag); },
            {DueEdit::Fixed{QStringLiteral("2024-03-05T08:00:00Z"), berlin}}},
        {"Custom on a fixed reminder does nothing",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-06"));
                t.fixed(QStringLiteral("2024-03-05T08:00:00Z"), QStringLiteral("Europe/Berlin"));
            },
            [](DueDatePopover& p) { p.pickDayFromMenu(DueDatePopover::customTag); }, {}},
        {"an offset on a fixed reminder keeps its time",
            [](DueDatePopoverTest& t) {
                // 07:30Z is 08:30 in Berlin. The new offset moves the day to March 10 and carries
                // the local time over.
                t.schedule(QStringLiteral("2024-03-11"));
                t.fixed(QStringLiteral("2024-03-05T07:30:00Z"), QStringLiteral("Europe/Berlin"));
            },
            [](DueDatePopover& p) { p.pickDayFromMenu(-1); }, {DueEdit::Relative{-1, QStringLiteral("08:30"), berlin}}},
        {"a new time of a relative reminder",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-06"));
                t.relative(0, QStringLiteral("09:00"));
            },
            [](DueDatePopover& p) { p.pickTime(QStringLiteral("17:45")); },
            {DueEdit::Relative{0, QStringLiteral("17:45"), berlin}}},
        {"a new time after the due date went elsewhere",
            [](DueDatePopoverTest& t) {
                t.schedule(QStringLiteral("2024-03-06"));
                t.relative(0, QStringLiteral("09:00"));
                // The reminder is set while there is a due day, which is then taken away. With no
                // day to count from, a new time must not produce an edit.
                t.schedule(std::nullopt);
            },
            [](DueDatePopover& p) { p.pickTime(QStringLiteral("17:45")); }, {}},
        {"clear all", due("2024-03-06"), [](DueDatePopover& p) { p.clearEverything(); }, {DueEdit::ClearAll{}}},
    };
    for (const Acts& c : cases) {
        SCOPED_TRACE(c.name);
        model->engine().reminders().clearSchedule(task);
        c.setUp(*this);
        auto popover = open();
        // Drops anything recorded during setup and opening.
        edits.clear();
        c.act(*popover);
        // Collected before events are drained, so the action has to report its edit during the
        // call itself.
        std::vector<DueEdit::Kind> made;
        for (const DueEdit& edit : edits) {
            EXPECT_EQ(edit.taskID, task);
            made.push_back(edit.kind);
        }
        // Compares the whole list, so a second edit fails just as a missing one does.
        EXPECT_EQ(made, c.edits);
        EXPECT_FALSE(popover->problem());
        // Runs what the action left in the event loop before this popover is destroyed and the
        // next case resets the to-do.
        drainEvents();
    }
}

TEST_F(DueDatePopoverTest, PastInstantIsRefusedWithMessageAndBeep)
{
    schedule(QStringLiteral("2024-03-05"));
    relative(0, QStringLiteral("09:00"));
    // Denied on purpose: the refusal and the denied note use the same line, and the refusal must
    // win, without the settings button.
    permission = PushSetting::Permission::denied;
    auto popover = open();
    edits.clear();

    // A day before March 5 at 09:00 is today at 09:00, four hours ago, so it is refused before an
    // edit is made.
    popover->pickDayFromMenu(-1);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(popover->problem(), QStringLiteral("That time has already passed. Pick a later one."));
    EXPECT_EQ(popover->note()->text(), *popover->problem());
    EXPECT_FALSE(popover->noteLine()->isHidden());
    EXPECT_TRUE(popover->openSettings()->isHidden());
    EXPECT_EQ(sounds.played(), std::vector<QString>{kit::Sounds::nameOf(kit::Sounds::Named::beep)});

    // The refused pick left the offset at 0, so this means March 5 at 10:00, which is ahead. A
    // valid choice also takes the message away.
    popover->pickTime(QStringLiteral("10:00"));
    drainEvents();
    EXPECT_FALSE(popover->problem());
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(DueDatePopoverTest, WritesReachTheStoreAndRedraw)
{
    auto popover = open();
    popover->pickDay(QStringLiteral("2024-03-07"));
    // Waits for the redraw between steps, so the next action starts from the schedule the previous
    // one stored.
    ASSERT_TRUE(runUntil([&] { return popover->heading()->text() == QStringLiteral("Due Thu, Mar 7"); }));
    popover->setRepeat(QStringLiteral("month:1"));
    ASSERT_TRUE(runUntil([&] { return popover->repeatValue() == QStringLiteral("Monthly"); }));
    popover->toggleRemind();
    ASSERT_TRUE(runUntil([&] { return model->store().reminder(task).has_value(); }));
    drainEvents();
    EXPECT_FALSE(popover->remindEditor()->isHidden());
    popover->clearEverything();
    ASSERT_TRUE(runUntil([&] { return popover->heading()->text() == QStringLiteral("When"); }));
    // A repeat alone also leaves the heading at When, so the heading can't prove that everything
    // went; the rows are read instead.
    const TaskRecord stored = *model->store().fetch<TaskRecord>(task);
    EXPECT_FALSE(stored.dueDate);
    EXPECT_FALSE(stored.recurrenceType);
    EXPECT_FALSE(model->store().reminder(task));
}

TEST_F(DueDatePopoverTest, OpeningReplacesShownAndEscapeGivesTheChipFocus)
{
    window.show();
    // Focus can be given back to the chip at the end just if its window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPointer<kit::Popover> first = DueDatePopover::show(chip, *model, task);
    EXPECT_EQ(DueDatePopover::shown(), first);
    // Opened while the first is still up: shown() must follow the newer one, so there is one
    // current popover at a time.
    QPointer<kit::Popover> second = DueDatePopover::show(chip, *model, task);
    EXPECT_EQ(DueDatePopover::shown(), second);
    ASSERT_TRUE(second);

    auto* content = qobject_cast<DueDatePopover*>(second->content());
    ASSERT_TRUE(content);
    // The key goes to the content, not the popover around it, as it would with the focus inside.
    QTest::keyClick(content, Qt::Key_Escape);
    // Closing and the return of focus may take further turns of the event loop, so both are waited
    // for.
    ASSERT_TRUE(runUntil([&] { return !DueDatePopover::shown(); }));
    EXPECT_TRUE(runUntil([&] { return chip->hasFocus(); }));
}

TEST_F(DueDatePopoverTest, DarkThemeGivesADarkPopover)
{
    SettingRecord dark = makeSetting(QStringLiteral("s-appearance"), account.userID);
    dark.key = QStringLiteral("appearance");
    dark.value = QStringLiteral("dark");
    // Written as a row, past the engine; noteStoreChange then has the model pick the setting up.
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, dark); });
    model->noteStoreChange();
    drainEvents();
    // Makes sure the model itself is dark, so a failure below points to the popover's palette.
    ASSERT_TRUE(model->palette().colors.dark);
    window.show();
    kit::Popover* popover = DueDatePopover::show(chip, *model, task);
    EXPECT_LT(popover->palette().color(QPalette::Window).lightnessF(), 0.5);
}

TEST_F(DueDatePopoverTest, HeightStaysWithinTheRoomBelowTheChip)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    schedule(QStringLiteral("2024-03-06"));
    // A reminder opens the editor, which makes the popover taller and the limit more likely to
    // matter.
    relative(0, QStringLiteral("18:00"));
    auto popover = std::make_unique<DueDatePopover>(*model, task);
    // The height the content takes with no chip to limit it, used as the upper bound below.
    const int fitting = popover->height();
    const QRect screen = window.screen()->availableGeometry();
    for (int room : {100, 400, 2000}) {
        SCOPED_TRACE(room);
        // Puts the window's top edge room + 40 pixels above the screen's bottom, but not above its
        // top. On a 1080 pixel high area, 400 gives about y 640, while 2000 is held at the top.
        window.move(screen.left(), std::max(screen.top(), screen.bottom() - room - 40));
        drainEvents();
        kit::Popover* shown = DueDatePopover::show(chip, *model, task);
        auto* content = qobject_cast<DueDatePopover*>(shown->content());
        const std::optional<int> available = content->availableHeight();
        ASSERT_TRUE(available);
        // A minimum applies even with the chip close to the bottom, as for a room of 100.
        EXPECT_GE(*available, DueDatePopover::minimumRoom);
        // The smaller of the two: content that fits isn't stretched to fill the room, and content
        // that doesn't is cut to it.
        EXPECT_EQ(content->height(), std::min(fitting, *available));
        shown->close();
        drainEvents();
    }
}

TEST_F(DueDatePopoverTest, EngineFailureAlertsOnceLogsAnEditAndKeepsTheStoredState)
{
    schedule(QStringLiteral("2024-03-06"));
    auto popover = open();
    // Set after the due day is written and drawn, since from here on updates of this to-do's row
    // fail.
    failUpdates(model->store(), QStringLiteral("tasks"), QStringLiteral("disk full"), task);
    // Counts log entries, unlike the fixture's member of the same name, which this hides. The log
    // is shared, so the test compares with a count taken beforehand.
    const auto edits = [] {
        const auto entries = DiagnosticLog::shared().entries();
        return std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.kind == QStringLiteral("edit"); });
    };
    const auto logged = edits();
    const std::size_t asked = prompter.asked().size();

    popover->pickDay(QStringLiteral("2024-03-08"));
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() > asked; }));
    // The wait ends at the first alert; draining gives a second one the chance to appear before
    // the exact count is checked.
    drainEvents();
    EXPECT_EQ(prompter.asked().size(), asked + 1);
    EXPECT_EQ(edits(), logged + 1);
    EXPECT_EQ(popover->heading()->text(), QStringLiteral("Due Wed, Mar 6"));
    EXPECT_EQ(model->store().fetch<TaskRecord>(task)->dueDate, QStringLiteral("2024-03-06"));
    // A failed write is reported by the alert. The popover's own message is left for refused
    // choices.
    EXPECT_FALSE(popover->problem());
}

TEST_F(DueDatePopoverTest, EveryActionDoesNothingWhileTheToDoIsGoneOrUnreadable)
{
    // Covers both the public actions and the steps they lead to, including one with a time in the
    // past, which would be refused with a beep if the to-do were there.
    const std::vector<std::pair<const char*, std::function<void(DueDatePopover&)>>> actions = {
        {"another due day", [](DueDatePopover& p) { p.pickDay(QStringLiteral("2024-03-08")); }},
        {"the due day again", [](DueDatePopover& p) { p.pickDay(QStringLiteral("2024-03-06")); }},
        {"the next month", [](DueDatePopover& p) { p.browse(+1); }},
        {"a month from the grid", [](DueDatePopover& p) { p.showMonth(QStringLiteral("2024-05-01")); }},
        {"the switch", [](DueDatePopover& p) { p.toggleRemind(); }},
        {"an offset", [](DueDatePopover& p) { p.pickDayFromMenu(0); }},
        {"Custom", [](DueDatePopover& p) { p.pickDayFromMenu(DueDatePopover::customTag); }},
        {"a time", [](DueDatePopover& p) { p.pickTime(QStringLiteral("17:45")); }},
        {"a relative reminder", [](DueDatePopover& p) { p.setRelative(0, QStringLiteral("10:00"), QStringLiteral("2024-03-06")); }},
        {"a past fixed reminder", [](DueDatePopover& p) { p.setFixed(QStringLiteral("2024-03-01"), QStringLiteral("09:00")); }},
        {"the day picker", [](DueDatePopover& p) { p.showDayPicker(); }},
        {"a picked reminder day", [](DueDatePopover& p) { p.dayPicked(QStringLiteral("2024-03-07")); }},
        {"a repeat", [](DueDatePopover& p) { p.setRepeat(QStringLiteral("month:1")); }},
        {"Never", [](DueDatePopover& p) { p.setRepeat(QString()); }},
        {"clear all", [](DueDatePopover& p) { p.clearEverything(); }},
    };
    const std::vector<std::pair<const char*, std::function<void(DueDatePopoverTest&)>>> ways = {
        {"deleted", [](DueDatePopoverTest& t) { t.model->engine().tasks().deleteTask(t.task); }},
        {"unreadable", [](DueDatePopoverTest& t) {
             // This way has to stay last: nothing here mends the table, and another round would
             // need to create a to-do in it.
             t.model->store().write([](sql::Handle& h) { breakTable(h, QStringLiteral("tasks")); });
             t.model->noteStoreChange();
         }},
    };
    for (const auto& [way, lose] : ways) {
        SCOPED_TRACE(way);
        // A fresh to-do for each round, as the previous one has been deleted.
        task = model->engine().tasks().createTask(list, QStringLiteral("Rent"), {}).id;
        schedule(QStringLiteral("2024-03-06"), QStringLiteral("week"), 1);
        relative(-1, QStringLiteral("12:00"));
        auto popover = open();
        // The popover is already open with a full schedule, so it loses the to-do while still
        // showing it.
        lose(*this);
        drainEvents();
        const QString heading = popover->heading()->text();
        const QString month = popover->monthTitle()->text();
        ASSERT_EQ(heading, QStringLiteral("Due Wed, Mar 6")) << "the popover keeps what it shows";
        // Taken after the loss, so just alerts caused by the actions count.
        const std::size_t asked = prompter.asked().size();
        for (const auto& [name, act] : actions) {
            SCOPED_TRACE(name);
            edits.clear();
            act(*popover);
            drainEvents();
            EXPECT_TRUE(edits.empty());
            EXPECT_EQ(prompter.asked().size(), asked) << "no alert";
            // The sounds are not reset between actions, so one beep anywhere fails this and the
            // following checks.
            EXPECT_TRUE(sounds.played().empty()) << "no beep";
            EXPECT_FALSE(popover->problem());
            // Browsing counts as an action too: neither the arrows nor the grid may move the month
            // once the to-do can't be read.
            EXPECT_FALSE(popover->shownMonth());
            EXPECT_FALSE(popover->dayPopover());
            EXPECT_EQ(popover->heading()->text(), heading);
            EXPECT_EQ(popover->monthTitle()->text(), month);
            EXPECT_EQ(popover->repeatValue(), QStringLiteral("Weekly"));
        }
    }
}

TEST_F(DueDatePopoverTest, GridKeysAndReturnPickADueDay)
{
    schedule(QStringLiteral("2024-03-06"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    kit::Popover* shown = DueDatePopover::show(chip, *model, task);
    auto* content = qobject_cast<DueDatePopover*>(shown->content());
    DayCell* due = nullptr;
    for (DayCell* cell : content->month()->days()) {
        if (cell->day() == QStringLiteral("2024-03-06")) {
            due = cell;
        }
    }
    ASSERT_TRUE(due);
    due->setFocus();
    edits.clear();
    // Down moves by one row, a week: from March 6 to March 13.
    QTest::keyClick(due, Qt::Key_Down);
    // Focus has moved to another cell, so Return must go to whichever widget has it now and not to
    // the cell found above.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key_Return);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].kind, DueEdit::Kind(DueEdit::SetDue{QStringLiteral("2024-03-13")}));
}

TEST_F(DueDatePopoverTest, ReviewPictures)
{
    // Unlike the tables above, these run on an open popover, since some states, such as a refused
    // choice, come from actions and not from stored data.
    const std::vector<std::pair<QString, std::function<void(DueDatePopover&)>>> states = {
        {QStringLiteral("nothing"), [](DueDatePopover&) {}},
        {QStringLiteral("today-relative"),
            [this](DueDatePopover&) {
                schedule(QStringLiteral("2024-03-04"));
                relative(0, QStringLiteral("18:00"));
            }},
        {QStringLiteral("fixed-other-zone"),
            [this](DueDatePopover&) { fixed(QStringLiteral("2024-03-06T14:00:00Z"), QStringLiteral("America/New_York")); }},
        {QStringLiteral("denied"),
            [this](DueDatePopover& p) {
                permission = PushSetting::Permission::denied;
                schedule(QStringLiteral("2024-03-06"));
                p.toggleRemind();
            }},
        {QStringLiteral("past"),
            [this](DueDatePopover& p) {
                schedule(QStringLiteral("2024-03-05"));
                relative(0, QStringLiteral("09:00"));
                // Lets the popover take in the reminder first. The offset then means today at
                // 09:00, already past, which puts the refusal into the picture.
                drainEvents();
                p.pickDayFromMenu(-1);
            }},
    };
    Gallery gallery(QStringLiteral("due-popover"));
    // Saves each state in both themes for people to look at; the checks cover the saving, not the
    // pixels.
    for (bool dark : {false, true}) {
        putAppearance(model->store(), account.userID, dark);
        for (const auto& [name, setUp] : states) {
            SCOPED_TRACE(name.toStdString());
            model->engine().reminders().clearSchedule(task);
            // One of the states denies the permission, which must not carry over to the next.
            permission = PushSetting::Permission::allowed;
            auto popover = open();
            setUp(*popover);
            drainEvents();
            EXPECT_TRUE(gallery.save(*popover, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
        }
        // Pictured apart from the list because the image is of the day picker, a popover of its
        // own, and not of the content that opens it.
        schedule(QStringLiteral("2024-03-06"));
        fixed(QStringLiteral("2024-03-07T08:00:00Z"), zone);
        auto popover = open();
        popover->showDayPicker();
        drainEvents();
        ASSERT_TRUE(popover->dayPopover());
        EXPECT_TRUE(gallery.save(*popover->dayPopover(), dark ? QStringLiteral("day-picker-dark") : QStringLiteral("day-picker-light")));
    }
}

TEST_F(DueDatePopoverTest, ItsScrollBarPaintsWhileQtsPoolIsHeld)
{
    kit::Popover* popover = DueDatePopover::show(chip, *model, task);
    ASSERT_TRUE(popover);
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(*popover, ratio);
        // Exactly one bar must be found; with none painted, a count of zero waits would prove
        // nothing.
        EXPECT_EQ(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}
