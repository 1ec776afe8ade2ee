#include "core/present/FileType.h"

namespace tf::FileType {

QString ofName(const QString& name)
{
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    const QString extension = dot > 0 ? last.mid(dot + 1) : QString();
    return extension.isEmpty() ? QStringLiteral("FILE") : extension.toUpper();
}

} // namespace tf::FileType
