#pragma once

// Time-ordered ids of chosen instants, for tests and benchmarks that need
// records made at fixed times (no gtest here, so benchmarks can use it).

#include <QDateTime>
#include <QString>

namespace tf::testing {

// A version-7 id text whose time is `at`; `serial` orders ids of one millisecond.
inline QString idAt(const QDateTime& at, int serial = 0)
{
    const QString hex = QStringLiteral("%1").arg(static_cast<qulonglong>(at.toMSecsSinceEpoch()), 12, 16, QLatin1Char('0'));
    return hex.left(8) + QLatin1Char('-') + hex.mid(8, 4) + QStringLiteral("-7000-8000-")
        + QStringLiteral("%1").arg(serial, 12, 10, QLatin1Char('0'));
}

} // namespace tf::testing
