/*
 * Turns script steps into clicks and calls on the When popover. openDue puts the popover up from
 * the detail pane; the other steps look it up again through shownPopover() and keep no pointer of
 * their own, so a script has to run openDue first. The popover holds what has been chosen from one
 * step to the next. No body awaits anything, so none waits for the effects of what it set off.
 */
#include "app/automation/steps/detail/DueSteps.h"

#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/SnapshotScript.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/due/DayCell.h"
#include "app/due/DueDatePopover.h"
#include "app/due/MonthGrid.h"
#include "app/due/PullDown.h"
#include "app/due/ReminderDayPicker.h"
#include "app/due/WhenRow.h"
#include "app/shell/AppModel.h"
#include "app/views/people/ChipButton.h"
#include "app/window/MainWindowController.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Popover.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>

#include <limits>

namespace tf::app::DueSteps {

namespace {

// The When popover up now, while its content is one.
DueDatePopover* shownPopover()
{
    // Null stands both for no popover and for one with other content, so callers need a single
    // test.
    kit::Popover* popover = DueDatePopover::shown();
    return popover ? qobject_cast<DueDatePopover*>(popover->content()) : nullptr;
}

// The cell of `day` among the days of the grid's own month; the days of
// the months around it that fill the weeks are not its cells.
DayCell* dayCell(const QString& day, const MonthGrid* grid)
{
    // Lets callers pass on a grid they may not have.
    if (!grid) {
        return nullptr;
    }
    for (DayCell* cell : grid->days()) {
        // The outside() test matters where a neighbouring month fills the last week: with June
        // 2031 up, a cell for 2031-07-01 is passed over and the result is null.
        if (!cell->isHidden() && !cell->outside() && cell->day() == day) {
            return cell;
        }
    }
    return nullptr;
}

// "+n" is today plus n days ("+" with no number: today); any other text is
// a day key as it stands.
QString dayOf(const QString& argument, const AppModel& model)
{
    if (!argument.startsWith(QLatin1Char('+'))) {
        return argument;
    }
    // "+3" leaves "3" and gives the day three days from now; without a number the offset is 0.
    // Today comes from the model's clock, not the system's.
    const std::int64_t days = SnapshotScript::number(argument.mid(1)).value_or(0);
    return Store::localDate(model.clock().now(), days);
}

// The tag of the reminder-day menu's item: "custom", else a number, else 0.
int dayTag(const QString& argument)
{
    if (argument == QStringLiteral("custom")) {
        return DueDatePopover::customTag;
    }
    const std::int64_t number = SnapshotScript::number(argument).value_or(0);
    // Checked before narrowing: 3000000000 does not fit an int and becomes 0 instead of some
    // wrapped value.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(number);
}

QCoro::Task<void> openDue(ScriptCommands& commands, QString)
{
    const ScriptCommands::Context& c = commands.context();
    // A missing controller and a missing pane both come out as null here.
    if (TaskDetailViewController* detail = c.controller ? c.controller->detail() : nullptr) {
        detail->showDuePopover(detail->whenChip());
    }
    co_return;
}

QCoro::Task<void> pickDueDay(ScriptCommands& commands, QString argument)
{
    DueDatePopover* popover = shownPopover();
    if (!popover || !commands.context().model) {
        co_return;
    }
    // The month is not turned to reach a day: on the 20th of a 30-day month "+15" is the 5th of
    // the next one, and with the current month up nothing is clicked.
    if (DayCell* cell = dayCell(dayOf(argument, *commands.context().model), popover->month())) {
        cell->click();
    }
}

QCoro::Task<void> whenShortcut(ScriptCommands&, QString argument)
{
    DueDatePopover* popover = shownPopover();
    if (!popover) {
        co_return;
    }
    for (QWidget* pill : popover->shortcuts()) {
        auto* button = qobject_cast<QAbstractButton*>(pill);
        // Stops at the first match, so a step clicks one shortcut at most; entries that are not
        // buttons are passed over.
        if (button && ScriptLookups::sameText(button->text(), argument)) {
            button->click();
            co_return;
        }
    }
}

QCoro::Task<void> whenEditor(ScriptCommands&, QString argument)
{
    DueDatePopover* popover = shownPopover();
    if (popover && argument == QStringLiteral("remind")) {
        popover->remindRow()->click();
    }
    co_return;
}

QCoro::Task<void> whenRepeat(ScriptCommands&, QString argument)
{
    if (DueDatePopover* popover = shownPopover()) {
        popover->setRepeat(argument);
    }
    co_return;
}

QCoro::Task<void> whenRemindDay(ScriptCommands&, QString argument)
{
    DueDatePopover* popover = shownPopover();
    if (!popover) {
        co_return;
    }
    // Chosen as from the pop-up, whether or not the menu would enable it:
    // the popover's own check refuses a day already past.
    const QList<QAction*> items = popover->dayMenu()->menu()->actions();
    // The popover gets the tag read back from the item found, not the number in the script.
    if (const std::optional<qsizetype> index = ScriptFinders::menuIndex(dayTag(argument), items)) {
        popover->pickDayFromMenu(kit::ActionRouter::tag(items[*index]));
    }
}

QCoro::Task<void> whenRemindTime(ScriptCommands&, QString argument)
{
    if (DueDatePopover* popover = shownPopover()) {
        popover->pickTime(argument);
    }
    co_return;
}

QCoro::Task<void> whenReminderCalendar(ScriptCommands&, QString argument)
{
    DueDatePopover* popover = shownPopover();
    if (!popover) {
        co_return;
    }
    // The click has to come first, as the calendar it brings up is read right after it.
    popover->dayButton()->click();
    kit::Popover* calendar = popover->dayPopover();
    auto* picker = calendar ? qobject_cast<ReminderDayPicker*>(calendar->content()) : nullptr;
    // The day is taken as a plain day key; unlike in pickDueDay, "+n" is not worked out. Without a
    // matching cell the calendar stays open.
    if (DayCell* cell = picker ? dayCell(argument, picker->grid()) : nullptr) {
        cell->click();
    }
}

QCoro::Task<void> whenClearAll(ScriptCommands&, QString)
{
    if (DueDatePopover* popover = shownPopover()) {
        popover->clearEverything();
    }
    co_return;
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("openDue"), &openDue},
        {QStringLiteral("pickDueDay"), &pickDueDay},
        {QStringLiteral("whenShortcut"), &whenShortcut},
        {QStringLiteral("whenEditor"), &whenEditor},
        {QStringLiteral("whenRepeat"), &whenRepeat},
        {QStringLiteral("whenRemindDay"), &whenRemindDay},
        {QStringLiteral("whenRemindTime"), &whenRemindTime},
        {QStringLiteral("whenReminderCalendar"), &whenReminderCalendar},
        {QStringLiteral("whenClearAll"), &whenClearAll},
    };
    return table;
}

} // namespace tf::app::DueSteps
