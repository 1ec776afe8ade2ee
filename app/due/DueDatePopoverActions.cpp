/*
 * Turns what the user does in the popover into edits of one task. Handlers look the task up again
 * by calling task() and give up when it is gone, then build a DueEdit that perform() hands to the
 * model's sync engine. Reminder choices meet in setRelative() and setFixed(), which refuse a
 * moment that is not in the future before anything is written. Month browsing changes only
 * shownMonth_ and redraws, without an edit.
 */
#include "app/due/DueDatePopover.h"

#include "app/due/ReminderDayPicker.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramSounds.h"
#include "core/present/ReminderRule.h"
#include "core/present/StorePresent.h"
#include "core/present/WhenKey.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/Sounds.h"

#include <QPushButton>
#include <QTimeEdit>

namespace tf::app {

// Drops the message of an earlier refusal, since a new edit makes it stale. The edit is captured
// by value because callers pass a temporary that ends with the call, while the model takes a
// coroutine to run.
void DueDatePopover::perform(const DueEdit& edit)
{
    problem_.reset();
    if (editProbe()) {
        editProbe()(edit);
    }
    model_.perform([edit](SyncEngine& engine) -> QCoro::Task<void> {
        edit.apply(engine);
        co_return;
    });
}

void DueDatePopover::pickDay(const QString& day)
{
    const std::optional<TaskRecord> found = task();
    if (!found) {
        return;
    }
    // Picking the day that is already due takes the due date off: with 2024-03-04 due, picking
    // 2024-03-04 sends an empty day. A task without a due date never matches.
    const bool again = found->dueDate == day;
    // Forgets the browsed month, so the calendar follows the due date again.
    shownMonth_.reset();
    perform({taskID_, DueEdit::SetDue{again ? std::nullopt : std::optional<QString>(day)}});
}

void DueDatePopover::showMonth(const QString& month)
{
    if (!task()) {
        return;
    }
    shownMonth_ = month;
    redraw();
}

void DueDatePopover::browse(int months)
{
    const std::optional<TaskRecord> found = task();
    if (!found) {
        return;
    }
    // Steps from the month on show, else from the due date, else from today. The result is stored,
    // so two calls with 1 move two months on.
    QString base = today();
    if (shownMonth_) {
        base = *shownMonth_;
    } else if (found->dueDate) {
        base = *found->dueDate;
    }
    shownMonth_ = When::month(base, months);
    redraw();
}

void DueDatePopover::toggleRemind()
{
    const std::optional<TaskRecord> found = task();
    if (!found) {
        return;
    }
    if (reminder()) {
        perform({taskID_, DueEdit::ReminderOff{}});
        return;
    }
    // Only the kind of reminder, its day and its time are planned here. The setters below still
    // check the moment, so switching on can end in a refusal.
    const When::Summary plan = When::switchOn(found->dueDate, today(), timeText(now().toTimeZone(zone()).time()));
    if (const auto* relative = std::get_if<When::Relative>(&plan)) {
        if (found->dueDate) {
            setRelative(relative->dayOffset, relative->time, found->dueDate);
        }
    } else if (const auto* fixed = std::get_if<When::Fixed>(&plan)) {
        setFixed(fixed->day, fixed->time);
    }
}

void DueDatePopover::setRelative(std::int64_t dayOffset, const QString& time, const std::optional<QString>& due)
{
    if (!due || !task()) {
        return;
    }
    // The offset counts from the due day: due 2025-06-18 with -1 is checked as 2025-06-17 at the
    // given time. The edit keeps the offset and not the resulting day.
    const std::optional<QDateTime> at = ReminderRule::at(When::shift(*due, dayOffset), time, zone());
    if (!at || *at <= now()) {
        refusePast();
        return;
    }
    perform({taskID_, DueEdit::Relative{dayOffset, time, QString::fromUtf8(zone().id())}});
    checkNotifications();
}

void DueDatePopover::setFixed(const QString& day, const QString& time)
{
    if (!task()) {
        return;
    }
    const std::optional<QDateTime> at = ReminderRule::at(day, time, zone());
    // A moment equal to now is refused too, and so is a day and time that give no moment.
    if (!at || *at <= now()) {
        refusePast();
        return;
    }
    perform({taskID_, DueEdit::Fixed{ReminderRule::iso(*at), QString::fromUtf8(zone().id())}});
    checkNotifications();
}

void DueDatePopover::refusePast()
{
    // Set directly and not through perform(), which would clear it. The redraw also puts the time
    // picker back to the stored time, as nothing was written.
    problem_ = tr("That time has already passed. Pick a later one.");
    if (kit::Sounds* sounds = programSounds()) {
        sounds->play(kit::Sounds::Named::beep);
    }
    redraw();
}

void DueDatePopover::checkNotifications()
{
    if (permissions().read) {
        permissionCheck(QPointer<DueDatePopover>(this));
    }
}

// Works through a guarded pointer because the popover can be closed while a read is awaited, so
// self is tested again after each wait. The hooks are copied first, to keep one set for the whole
// run.
QCoro::Task<void> DueDatePopover::permissionCheck(QPointer<DueDatePopover> self)
{
    Permissions source = permissions();
    PushSetting::Permission permission = co_await source.read();
    if (permission == PushSetting::Permission::notAsked && self && source.ask) {
        source.ask(self->model_);
    }
    // Read again because asking may have changed the answer. The popover is redrawn only when the
    // denied state differs from the one it shows.
    permission = co_await source.read();
    const bool denied = permission == PushSetting::Permission::denied;
    if (self && denied != self->notificationsDenied_) {
        self->notificationsDenied_ = denied;
        self->redraw();
    }
}

void DueDatePopover::pickDayFromMenu(int tag)
{
    const std::optional<TaskRecord> found = task();
    if (!found || !found->dueDate) {
        return;
    }
    // The tag is a day offset or customTag. Custom turns a relative reminder into a fixed one on
    // the same day and time: due 2025-06-18 with -1 becomes 2025-06-17. An offset turns a fixed
    // one relative and keeps its time. Custom on a fixed reminder changes nothing.
    const When::Summary rule = When::summary(reminder(), zone());
    if (const auto* relative = std::get_if<When::Relative>(&rule)) {
        if (tag == customTag) {
            setFixed(When::shift(*found->dueDate, relative->dayOffset), relative->time);
        } else {
            setRelative(tag, relative->time, found->dueDate);
        }
    } else if (const auto* fixed = std::get_if<When::Fixed>(&rule)) {
        if (tag != customTag) {
            setRelative(tag, fixed->time, found->dueDate);
        }
    }
}

void DueDatePopover::pickTime(const QString& time)
{
    const std::optional<TaskRecord> found = task();
    if (!found) {
        return;
    }
    // Changes the time and keeps the kind of reminder, so a relative one still moves with the due
    // date. Without a reminder nothing happens.
    const When::Summary rule = When::summary(reminder(), zone());
    if (const auto* relative = std::get_if<When::Relative>(&rule)) {
        if (found->dueDate) {
            setRelative(relative->dayOffset, time, found->dueDate);
        }
    } else if (const auto* fixed = std::get_if<When::Fixed>(&rule)) {
        setFixed(fixed->day, time);
    }
}

void DueDatePopover::showDayPicker()
{
    const std::optional<TaskRecord> found = task();
    if (!found) {
        return;
    }
    const QString now = today();
    const When::Summary rule = When::summary(reminder(), zone());
    QString day = now;
    if (const auto* fixed = std::get_if<When::Fixed>(&rule)) {
        day = fixed->day;
    } else if (const auto* relative = std::get_if<When::Relative>(&rule); relative && found->dueDate) {
        day = When::shift(*found->dueDate, relative->dayOffset);
    }
    auto* picker = new ReminderDayPicker(palette_, present::firstWeekday(model_.store()), now);
    picker->setDay(day);
    picker->setShown(When::month(day, 0));
    picker->refresh();
    // The callback holds a guarded pointer, so a pick that comes after this popover is gone does
    // nothing.
    QPointer<DueDatePopover> self(this);
    picker->onPick = [self](const QString& picked) {
        if (self) {
            self->dayPicked(picked);
        }
    };
    if (dayPopover_) {
        dayPopover_->close();
    }
    dayPopover_ = new kit::Popover(picker);
    dayPopover_->setAttribute(Qt::WA_DeleteOnClose);
    dayPopover_->setPalette(palette_.colors.dark ? kit::ApplicationPalette::dark() : kit::ApplicationPalette::light());
    dayPopover_->showRelativeTo(dayButton_, {}, kit::Popover::Edge::above);
}

void DueDatePopover::dayPicked(const QString& day)
{
    if (dayPopover_) {
        dayPopover_->close();
    }
    if (!task()) {
        return;
    }
    const When::Summary rule = When::summary(reminder(), zone());
    // The picker's time counts only when there is no reminder. Otherwise the reminder's own time
    // is kept, and a relative reminder becomes fixed on the picked day.
    QString time = timeText(timePicker_->time());
    if (const auto* relative = std::get_if<When::Relative>(&rule)) {
        time = relative->time;
    } else if (const auto* fixed = std::get_if<When::Fixed>(&rule)) {
        time = fixed->time;
    }
    setFixed(day, time);
}

void DueDatePopover::setRepeat(const QString& key)
{
    // The key is a type with an optional interval after a colon: "weekly:2" gives weekly and 2,
    // "weekly" leaves the interval empty, and an empty key gives no type, which means no repeat.
    // An interval that is not a number is left out.
    const QStringList parts = key.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    std::optional<QString> type;
    std::optional<std::int64_t> interval;
    if (!parts.isEmpty()) {
        type = parts[0];
    }
    if (parts.size() > 1) {
        bool ok = false;
        const qlonglong number = parts[1].toLongLong(&ok, 10);
        if (ok) {
            interval = number;
        }
    }
    const std::optional<TaskRecord> found = task();
    if (!found) {
        return;
    }
    std::optional<QString> due;
    // A repeat needs a day to count from, so a task without a due date gets today along with it.
    if (type && !found->dueDate) {
        due = today();
    }
    perform({taskID_, DueEdit::SetRepeat{type, interval, due}});
}

void DueDatePopover::clearEverything()
{
    if (!task()) {
        return;
    }
    shownMonth_.reset();
    perform({taskID_, DueEdit::ClearAll{}});
}

void DueDatePopover::openNotificationSettings()
{
    if (permissions().openSettings) {
        permissions().openSettings(model_);
    }
}

} // namespace tf::app
