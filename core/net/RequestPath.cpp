/*
 * Joins ids into a request path, percent-encoding each so it stays one segment: "a/b" and "c" give
 * "/a%2Fb/c".
 */
#include "core/net/RequestPath.h"

#include <QUrl>

namespace tf::RequestPath {

QString segment(const QString& id)
{
    // Percent-encoding leaves dots alone, so "." and ".." would act as path steps.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")) {
        throw RequestPathError(QStringLiteral("not a usable id in a request path: \"%1\"").arg(id));
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString make(std::initializer_list<QString> segments)
{
    QString path;
    for (const QString& s : segments) {
        path += QLatin1Char('/');
        path += segment(s);
    }
    return path;
}

} // namespace tf::RequestPath
