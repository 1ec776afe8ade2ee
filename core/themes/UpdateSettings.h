#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace tf {

// The update feed and the key that signs update archives, accepted only when
// safe to use: the feed over https (plain http only to this machine) and a
// key of exactly 32 bytes. Unusable input gives no settings, quietly.
struct UpdateSettings {
    QUrl feed;
    QByteArray publicKey;

    // From the bundle information table (BundleInfo::table() in the programs).
    static std::optional<UpdateSettings> from(const QVariantMap& info);
    static std::optional<UpdateSettings> from(const std::optional<QString>& feed, const std::optional<QString>& publicKey);

    bool operator==(const UpdateSettings&) const = default;
};

} // namespace tf
