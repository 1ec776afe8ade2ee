#pragma once

#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tf {

// This device's registration for push notifications, sent on the user
// channel as "push_device". Linux has no push service, so the program
// never has a token; the registration logic works all the same.
struct PushDevice {
    QString token; // lowercase hex, two digits per byte
    QString platform;
    QString environment; // "sandbox" or "production"
    QString bundleID;

    static PushDevice fromTokenBytes(const QByteArray& token, QString platform, QString environment, QString bundleID);
    static QString hex(const QByteArray& bytes);

    // {"token", "platform", "environment", "bundle_id"}
    JSONValue payload() const;

    // "sandbox" when the profile's entitlements name the development push
    // environment, "production" in every other case.
    static QString environmentFromProfile(const std::optional<QByteArray>& profile);
    // The provisioning profile shipped in the program's folder, if any.
    static std::optional<QByteArray> embeddedProfile(const QString& bundleFolder);

    friend bool operator==(const PushDevice&, const PushDevice&) = default;
};

} // namespace tf
