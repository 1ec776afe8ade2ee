#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Small readers and writers the typed-text rules share.
namespace tf::QuickAddWords {

// A whole number written in ASCII digits that fits 64 bits; other digits,
// signs and anything else do not read.
std::optional<std::int64_t> integer(const QString& text);

QString dayKey(const QDate& day);

// An instant as "YYYY-MM-DDTHH:MM:SSZ" in UTC, without fraction.
QString instantText(const QDateTime& instant);
// An internet date-time, with fractional seconds or without; nothing when it does not read.
std::optional<QDateTime> instant(const QString& text);

} // namespace tf::QuickAddWords
