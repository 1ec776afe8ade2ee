/*
 * Remembers one list identifier in an INI file, defaults.ini, which sits in the given base folder
 * or else in the group container. Reading and writing find the file through the same helper, so
 * they agree on its path, and both report a missing container through their return value.
 */
#include "extensions/share/ShareDefaults.h"

#include "core/handoff/SharedInbox.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace tf::share::ShareDefaults {
namespace {

const QString kKey = QStringLiteral("share.lastList");

std::optional<QString> defaultsFile(const std::optional<QString>& base)
{
    const auto root = base ? base : SharedInbox::groupContainer(SharedInbox::appGroup());
    if (!root)
        return std::nullopt;
    return QDir(*root).filePath(QStringLiteral("defaults.ini"));
}

} // namespace

std::optional<QString> lastList(const std::optional<QString>& base)
{
    const auto path = defaultsFile(base);
    if (!path)
        return std::nullopt;
    const QSettings defaults(*path, QSettings::IniFormat);
    const QVariant value = defaults.value(kKey);
    // An unquoted comma in an INI value makes QSettings return a string list, which counts as
    // unset here.
    if (defaults.status() != QSettings::NoError || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool setLastList(const QString& listID, const std::optional<QString>& base)
{
    const auto path = defaultsFile(base);
    if (!path)
        return false;
    QSettings defaults(*path, QSettings::IniFormat);
    defaults.setValue(kKey, listID);
    // Written out now, so that the permissions have a file to act on and status() tells how the
    // write went.
    defaults.sync();
    QFile::setPermissions(*path, QFile::ReadOwner | QFile::WriteOwner);
    return defaults.status() == QSettings::NoError;
}

} // namespace tf::share::ShareDefaults
