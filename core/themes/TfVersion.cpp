/*
 * Gives the fixed version number, alone or followed by a program file's modification time as its
 * build time.
 */
#include "core/themes/TfVersion.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace tf::TfVersion {

QString number()
{
    return QStringLiteral("0.1.0");
}

QString described(const std::optional<QString>& executablePath)
{
    if (!executablePath)
        return number();
    const QFileInfo info(*executablePath);
    if (!info.exists())
        return number();
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return number();
    // Converting to UTC can change the date: 01:30 at UTC+2 reads 23:30 the day before.
    const QString built = QLocale::c().toString(modified.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm"));
    return number() + QStringLiteral(" (built ") + built + QStringLiteral(" UTC)");
}

} // namespace tf::TfVersion
