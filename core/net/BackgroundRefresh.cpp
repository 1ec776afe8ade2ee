/*
 * Derives the refresh identifier, the earliest next start and a success flag, where an expired run
 * counts as little as a failed one.
 */
#include "core/net/BackgroundRefresh.h"

namespace tf::BackgroundRefresh {

QString identifier(const QString& bundleID)
{
    return bundleID + QStringLiteral(".refresh");
}

QDateTime earliestBegin(const QDateTime& after)
{
    // 900 seconds become 900,000 ms.
    return after.addMSecs(static_cast<qint64>(interval * 1000));
}

bool succeeded(const BackgroundSyncRun::Outcome& outcome)
{
    return outcome.kind() == BackgroundSyncRun::Outcome::Kind::synced;
}

} // namespace tf::BackgroundRefresh
