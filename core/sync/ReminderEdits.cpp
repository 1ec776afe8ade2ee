/*
 * Sets, changes and removes the reminder of a to-do through the local store. The setters look for
 * an existing reminder first, then queue either a create or an update, so repeated calls keep to
 * one record. A fixed reminder stores its instant and an optional zone; a relative one also keeps
 * the day offset and time its instant was worked out from.
 */
#include "core/sync/ReminderEdits.h"

#include "core/model/values/EngineError.h"
#include "core/present/ReminderRule.h"
#include "core/store/Store.h"
#include "core/sync/TaskEdits.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace tf {

namespace {

const QString kFixed = QStringLiteral("fixed");
const QString kRelative = QStringLiteral("relative");

// A missing ID counts as unknown, so a reminder without a zone takes the caller's.
bool isKnownZone(const std::optional<QString>& id)
{
    return id && QTimeZone::isTimeZoneIdAvailable(id->toUtf8());
}

} // namespace

void ReminderEdits::setReminder(const QString& taskID, const QString& remindAt, const std::optional<QString>& zone)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    const std::optional<ReminderRecord> existing = context_.store->reminder(task.id);
    if (!existing) {
        const ReminderRecord reminder(context_.newID(), 0, context_.userID, task.id, remindAt, kFixed, std::nullopt,
                                      std::nullopt, zone);
        context_.store->write([&](sql::Handle& h) { Store::queueCreate(reminder, context_.limits, h); });
        return;
    }
    context_.store->write([&](sql::Handle& h) {
        // Resetting the offset and time matters when the reminder was relative: left in place,
        // they would contradict the fixed instant. The zone is overwritten even with nullopt,
        // unlike in setRelativeReminder, which keeps a known one.
        Store::queueUpdate<ReminderRecord>(existing->id, [&](ReminderRecord& r) {
            r.remindAt = remindAt;
            r.mode = kFixed;
            r.dayOffset = std::nullopt;
            r.localTime = std::nullopt;
            r.timeZone = zone;
        }, context_.limits, h);
    });
}

void ReminderEdits::setRelativeReminder(const QString& taskID, std::int64_t dayOffset, const QString& time,
                                     const QString& zone)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    // Checked before any write, so a failed call leaves an existing reminder as it was.
    if (!task.dueDate)
        throw EngineError::invalid(QCoreApplication::translate(
            "SyncEngine", "a reminder relative to the due date needs a due date"));
    const std::optional<ReminderRecord> existing = context_.store->reminder(task.id);
    // A reminder keeps the zone it was first set in while that zone is known.
    const QString zoneID = existing && isKnownZone(existing->timeZone) ? *existing->timeZone : zone;
    // An unknown ID gives an invalid QTimeZone. That becomes an empty instant, so a bad zone and a
    // time that cannot be resolved end in the same error below.
    const QTimeZone chosen(zoneID.toUtf8());
    const std::optional<QDateTime> instant =
        chosen.isValid() ? ReminderRule::resolve(*task.dueDate, dayOffset, time, chosen) : std::nullopt;
    if (!instant)
        throw EngineError::invalid(
            QCoreApplication::translate("SyncEngine", "A reminder needs a time of day and a known time zone"));
    // With a due date of 10 March, an offset of -1 and "09:00", this is 9 March at 09:00 in the
    // chosen zone.
    const QString remindAt = ReminderRule::iso(*instant);
    if (!existing) {
        const ReminderRecord reminder(context_.newID(), 0, context_.userID, task.id, remindAt, kRelative, dayOffset,
                                      time, zoneID);
        context_.store->write([&](sql::Handle& h) { Store::queueCreate(reminder, context_.limits, h); });
        return;
    }
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<ReminderRecord>(existing->id, [&](ReminderRecord& r) {
            r.remindAt = remindAt;
            r.mode = kRelative;
            r.dayOffset = dayOffset;
            r.localTime = time;
            r.timeZone = zoneID;
        }, context_.limits, h);
    });
}

void ReminderEdits::clearReminder(const QString& taskID)
{
    // Without a reminder nothing is queued, so clearSchedule can call this for a to-do that has
    // none.
    const std::optional<ReminderRecord> existing = context_.store->reminder(taskID);
    if (existing)
        context_.store->write([&](sql::Handle& h) { Store::queueDelete<ReminderRecord>(existing->id, h); });
}

void ReminderEdits::clearSchedule(const QString& taskID)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    // The recurrence goes together with the due date in one update.
    TaskEdits(context_).updateTask(task.id, [](TaskRecord& t) {
        t.dueDate = std::nullopt;
        t.recurrenceType = std::nullopt;
        t.recurrenceInterval = std::nullopt;
    });
    clearReminder(task.id);
}

} // namespace tf
