/*
 * Keeps tokens a full check found good, by hash, with their user and device. Nothing runs on a
 * timer: userOf() judges the age at each lookup, and an entry past it stays until replaced,
 * forgotten or cleared.
 */
#include "server/api/AdmittedTokens.h"

#include "server/auth/Secrets.h"

namespace tf::server {

std::optional<QString> AdmittedTokens::userOf(const QByteArray& token, const QDateTime& now) const
{
    if (token.isEmpty() || entries_.isEmpty())
        return std::nullopt;
    const auto it = entries_.constFind(Secrets::hash(token));
    if (it == entries_.constEnd())
        return std::nullopt;
    // Negative when the clock went back; such an entry is refused too.
    const qint64 age = it->checkedAt.msecsTo(now);
    if (age < 0 || age > keptMs)
        return std::nullopt;
    return it->userId;
}

void AdmittedTokens::remember(const QByteArray& token, const Caller& caller, const QDateTime& now)
{
    if (token.isEmpty() || !caller.isSignedIn())
        return;
    // At 4096 entries the whole table goes; a token dropped here costs one database read.
    if (entries_.size() >= capacity)
        entries_.clear();
    entries_.insert(Secrets::hash(token), Entry{caller.userId, caller.deviceId, now});
}

void AdmittedTokens::forget(const QByteArray& token)
{
    if (!token.isEmpty() && !entries_.isEmpty())
        entries_.remove(Secrets::hash(token));
}

void AdmittedTokens::forgetDevice(const QString& deviceId)
{
    entries_.removeIf([&deviceId](const auto& item) { return item.value().deviceId == deviceId; });
}

} // namespace tf::server
