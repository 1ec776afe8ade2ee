/*
 * Turns a SyncStatus into the kind and sentence of an indicator, or into nothing. look() keeps no
 * state and takes the time as an argument, so a caller has to ask again once the minimum has
 * passed for the turning symbol to go away. symbol() then maps the kind to an image name.
 */
#include "core/net/SyncIndicator.h"

namespace tf {

std::optional<SyncIndicator> SyncIndicator::look(const SyncStatus& status, const std::optional<QDateTime>& lastStarted,
    const QDateTime& now, double minimumShown)
{
    switch (status.kind()) {
    case SyncStatus::Kind::failed:
        return SyncIndicator(Kind::couldntSync, status.text());
    case SyncStatus::Kind::offline:
        return SyncIndicator(Kind::offline, status.text());
    case SyncStatus::Kind::limited:
        return SyncIndicator(Kind::limited, status.text());
    case SyncStatus::Kind::syncing:
        return SyncIndicator(Kind::syncing, {});
    case SyncStatus::Kind::idle:
        break;
    }
    if (!lastStarted) {
        return std::nullopt;
    }
    const qint64 shownMs = static_cast<qint64>(minimumShown * 1000);
    // With a start at 12:00:00.000 and a minimum of 2, the symbol shows through 12:00:01.999 and
    // is gone at 12:00:02.000.
    if (now < lastStarted->addMSecs(shownMs)) {
        return SyncIndicator(Kind::syncing, {});
    }
    return std::nullopt;
}

QString SyncIndicator::symbol() const
{
    switch (kind_) {
    case Kind::offline:
        return QStringLiteral("icloud.slash");
    case Kind::couldntSync:
        return QStringLiteral("exclamationmark.arrow.triangle.2.circlepath");
    case Kind::limited:
        return QStringLiteral("exclamationmark.icloud");
    case Kind::syncing:
        break;
    }
    return QStringLiteral("arrow.triangle.2.circlepath");
}

} // namespace tf
