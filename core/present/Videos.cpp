/*
 * Decides whether an attachment counts as a video and words a length in seconds. A specific
 * content type settles the first question; the extension set is asked only when the type is empty
 * or generic.
 */
#include "core/present/Videos.h"

#include <QSet>

#include <cmath>

namespace tf::Videos {

namespace {

const QSet<QString>& extensions()
{
    static const QSet<QString> all{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("3gp"), QStringLiteral("3g2")};
    return all;
}

QString pathExtension(const QString& name)
{
    // Cutting at the last slash first keeps a folder's dot out: "folder.mov/clip" has no
    // extension.
    const QString last = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot < 0 ? QString() : last.mid(dot + 1);
}

// Far beyond any real length, and well inside what a 64-bit count holds.
constexpr double longestSeconds = 1e15;

} // namespace

bool isVideo(const QString& contentType, const QString& name)
{
    const QString type = contentType.toLower();
    if (type.startsWith(QLatin1String("video/")))
        return true;
    if (!type.isEmpty() && type != QLatin1String("application/octet-stream"))
        return false;
    return extensions().contains(pathExtension(name).toLower());
}

bool isVideo(const FileRecord& file)
{
    return isVideo(file.contentType, file.name);
}

std::optional<QString> lengthLabel(double seconds)
{
    // The bounds must come before the cast, which is undefined for a double the integer cannot
    // hold.
    if (!std::isfinite(seconds) || seconds < 0.5 || seconds > longestSeconds)
        return std::nullopt;
    // Rounding precedes the choice of form, so 3599.5 reads "1:00:00", not "59:60".
    const auto s = static_cast<long long>(std::round(seconds));
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

} // namespace tf::Videos
