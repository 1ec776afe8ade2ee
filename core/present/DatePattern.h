#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

namespace tf {

// Dates written through ICU in the Gregorian calendar, whatever calendar
// the locale prefers.
namespace DatePattern {

// The locale's own pattern for a skeleton ("EEEE", "EEE MMM d", "jjmm"), so
// that order and punctuation follow the user's locale.
QString localized(QStringView skeleton, const QLocale& locale, const QDateTime& instant, const QTimeZone& zone);
// A fixed pattern in English ("en_US_POSIX"), for texts that must not change
// with the locale.
QString fixed(QStringView pattern, const QDateTime& instant, const QTimeZone& zone);

} // namespace DatePattern
} // namespace tf
