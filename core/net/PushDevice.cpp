/*
 * Builds the push registration and works out which push environment the program was signed for.
 * embeddedProfile reads the raw profile from the bundle folder, and environmentFromProfile takes
 * those bytes, cuts out the XML, parses it and looks into its entitlements. A missing or
 * unreadable step on that path ends in "production" rather than an error.
 */
#include "core/net/PushDevice.h"

#include "core/net/PropertyList.h"

#include <QDir>
#include <QFile>

namespace tf {

namespace {

// The XML property list among the other bytes of a profile, as a
// dictionary.
std::optional<QVariantMap> profilePropertyList(const QByteArray& profile)
{
    const qsizetype start = profile.indexOf("<?xml");
    if (start < 0) {
        return std::nullopt;
    }
    const QByteArray endTag = "</plist>";
    const qsizetype end = profile.indexOf(endTag, start);
    if (end < 0) {
        return std::nullopt;
    }
    // With the XML at offset 15 and the end tag at 400, the slice is 400 + 8 - 15 = 393 bytes, end
    // tag included.
    auto value = PropertyList::parse(profile.mid(start, end + endTag.size() - start));
    if (!value || value->typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    return value->toMap();
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll has no failure result of its own, so a read that broke off shows up here. An empty
    // file is no error and gives an empty array.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return data;
}

} // namespace

PushDevice PushDevice::fromTokenBytes(const QByteArray& token, QString platform, QString environment, QString bundleID)
{
    return PushDevice{hex(token), std::move(platform), std::move(environment), std::move(bundleID)};
}

QString PushDevice::hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

JSONValue PushDevice::payload() const
{
    return JSONValue::object({{"token", token}, {"platform", platform}, {"environment", environment},
        {"bundle_id", bundleID}});
}

QString PushDevice::environmentFromProfile(const std::optional<QByteArray>& profile)
{
    const QString production = QStringLiteral("production");
    if (!profile) {
        return production;
    }
    const auto plist = profilePropertyList(*profile);
    if (!plist) {
        return production;
    }
    const QVariant entitlements = plist->value(QStringLiteral("Entitlements"));
    if (entitlements.typeId() != QMetaType::QVariantMap) {
        return production;
    }
    const QVariantMap map = entitlements.toMap();
    // Presence decides, not the value: once "aps-environment" exists, the longer name is ignored,
    // even if the first holds something unusable.
    const QVariant value = map.contains(QStringLiteral("aps-environment"))
        ? map.value(QStringLiteral("aps-environment"))
        : map.value(QStringLiteral("com.apple.developer.aps-environment"));
    // Without the type check, a data value with the same bytes would convert to a matching string.
    const bool development = value.typeId() == QMetaType::QString && value.toString() == QLatin1String("development");
    return development ? QStringLiteral("sandbox") : production;
}

std::optional<QByteArray> PushDevice::embeddedProfile(const QString& bundleFolder)
{
    const QDir folder(bundleFolder);
    // The first readable file wins; one that is absent or fails to read just moves the search on.
    for (const QString& name : {QStringLiteral("embedded.mobileprovision"), QStringLiteral("Contents/embedded.provisionprofile")}) {
        if (auto data = readWhole(folder.filePath(name))) {
            return data;
        }
    }
    return std::nullopt;
}

} // namespace tf
