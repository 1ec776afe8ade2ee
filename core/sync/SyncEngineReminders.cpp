/*
 * Sets and clears the reminder of a task, and clears its whole schedule, as queued local changes.
 * Both setters look up the task and its reminder, then either queue a create or update the one
 * that exists, so setting again does not add a second reminder. A fixed reminder keeps just an
 * instant and perhaps a zone; a relative one also keeps the day offset and local time from which
 * its instant was worked out.
 */
#include "core/sync/SyncEngine.h"

#include "core/present/ReminderRule.h"
#include "core/store/Store.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace tf {

namespace {

const QString kFixed = QStringLiteral("fixed");
const QString kRelative = QStringLiteral("relative");

bool isKnownZone(const std::optional<QString>& id)
{
    return id && QTimeZone::isTimeZoneIdAvailable(id->toUtf8());
}

} // namespace

void SyncEngine::setReminder(const QString& taskID, const QString& remindAt, const std::optional<QString>& zone)
{
    const TaskRecord task = existingTask(taskID);
    const std::optional<ReminderRecord> existing = store_->reminder(task.id);
    if (!existing) {
        const ReminderRecord reminder(newID(), 0, userID_, task.id, remindAt, kFixed, std::nullopt, std::nullopt, zone);
        store_->write([&](sql::Handle& h) { Store::queueCreate(reminder, limits_, h); });
        return;
    }
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<ReminderRecord>(existing->id, [&](ReminderRecord& r) {
            r.remindAt = remindAt;
            r.mode = kFixed;
            // A relative reminder that becomes fixed must lose its offset and local time, or it
            // would hold values that no longer fit remindAt.
            r.dayOffset = std::nullopt;
            r.localTime = std::nullopt;
            r.timeZone = zone;
        }, limits_, h);
    });
}

void SyncEngine::setRelativeReminder(const QString& taskID, std::int64_t dayOffset, const QString& time,
                                     const QString& zone)
{
    const TaskRecord task = existingTask(taskID);
    if (!task.dueDate)
        throw EngineError::invalid(QCoreApplication::translate(
            "SyncEngine", "a reminder relative to the due date needs a due date"));
    const std::optional<ReminderRecord> existing = store_->reminder(task.id);
    // A reminder keeps the zone it was first set in while that zone is known.
    const QString zoneID = existing && isKnownZone(existing->timeZone) ? *existing->timeZone : zone;
    // An unknown zone gives an invalid QTimeZone and skips resolve, so a bad zone and a failed
    // resolve end in the same error below, before anything is written.
    const QTimeZone chosen(zoneID.toUtf8());
    const std::optional<QDateTime> instant =
        chosen.isValid() ? ReminderRule::resolve(*task.dueDate, dayOffset, time, chosen) : std::nullopt;
    if (!instant)
        throw EngineError::invalid(
            QCoreApplication::translate("SyncEngine", "A reminder needs a time of day and a known time zone"));
    const QString remindAt = ReminderRule::iso(*instant);
    if (!existing) {
        const ReminderRecord reminder(newID(), 0, userID_, task.id, remindAt, kRelative, dayOffset, time, zoneID);
        store_->write([&](sql::Handle& h) { Store::queueCreate(reminder, limits_, h); });
        return;
    }
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<ReminderRecord>(existing->id, [&](ReminderRecord& r) {
            r.remindAt = remindAt;
            r.mode = kRelative;
            r.dayOffset = dayOffset;
            r.localTime = time;
            r.timeZone = zoneID;
        }, limits_, h);
    });
}

// A task without a reminder is left alone and no write is opened.
void SyncEngine::clearReminder(const QString& taskID)
{
    const std::optional<ReminderRecord> existing = store_->reminder(taskID);
    if (existing)
        store_->write([&](sql::Handle& h) { Store::queueDelete<ReminderRecord>(existing->id, h); });
}

void SyncEngine::clearSchedule(const QString& taskID)
{
    const TaskRecord task = existingTask(taskID);
    // The recurrence goes with the due date. The reminder follows in a write of its own, so if the
    // update throws it stays.
    updateTask(task.id, [](TaskRecord& t) {
        t.dueDate = std::nullopt;
        t.recurrenceType = std::nullopt;
        t.recurrenceInterval = std::nullopt;
    });
    clearReminder(task.id);
}

} // namespace tf
