#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tf {

// How long ago something happened, in the current locale's words.
namespace RelativeTime {

// "just now" under a minute (future times too); otherwise the elapsed time,
// rounded down to whole minutes, in its largest whole unit ("5 minutes
// ago", "2 days ago").
QString text(const QDateTime& time, const QDateTime& now, const QLocale& locale = QLocale());

} // namespace RelativeTime
} // namespace tf
