#pragma once

#include "core/net/BackgroundSyncRun.h"

#include <QDateTime>
#include <QString>

#include <chrono>

namespace tf::BackgroundRefresh {

// Seconds before the earliest next background refresh.
inline constexpr double interval = 900;
// How long one background run may take.
inline constexpr Clock::Duration deadline = std::chrono::seconds(20);

QString identifier(const QString& bundleID);
QDateTime earliestBegin(const QDateTime& after);
bool succeeded(const BackgroundSyncRun::Outcome& outcome);

} // namespace tf::BackgroundRefresh
