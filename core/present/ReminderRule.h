#pragma once

#include "core/model/records/ReminderRecord.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

namespace tf {

// The instants a to-do's reminder stands for: fixed, or a local time on a
// day relative to the due day in a named zone.
namespace ReminderRule {

// RFC 3339 in UTC without fractional seconds: "2026-03-03T08:00:00Z".
QString iso(const QDateTime& instant);
// Strict RFC 3339: date, "T", time with optional fractional seconds, and
// "Z" or a numeric offset. Texts without a zone name no instant.
std::optional<QDateTime> parseInstant(const QString& text);

// The instant of a wall time "HH:mm" (minutes optional) on a day key in a
// zone. A time the clocks skip gives the instant of the jump; a time that
// happens twice its first occurrence. Nothing when the day has fewer than
// three numbers or the time none.
std::optional<QDateTime> at(const QString& day, const QString& time, const QTimeZone& zone);
// at() on the due day moved by the offset.
std::optional<QDateTime> resolve(const QString& due, std::int64_t dayOffset, const QString& time, const QTimeZone& zone);
// A relative reminder with a due day and a real zone follows the due day;
// every other reminder fires at its stored remindAt.
std::optional<QDateTime> effectiveDate(const ReminderRecord& reminder, const std::optional<QString>& due);

} // namespace ReminderRule
} // namespace tf
