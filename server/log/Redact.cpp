#include "server/log/Redact.h"

#include <QStringList>

namespace tf::server::Redact {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

bool isCapabilityRoot(const QString& segment)
{
    static const QStringList roots{
        QStringLiteral("uploads"), QStringLiteral("downloads"), QStringLiteral("join"),
        QStringLiteral("email_links"), QStringLiteral("calendar"), QStringLiteral("connect"),
        QStringLiteral("mcp"),
    };
    return roots.contains(segment);
}

QString redactPath(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (isCapabilityRoot(parts[i]) && !parts[i + 1].isEmpty()) {
            for (int j = i + 1; j < parts.size(); ++j)
                parts[j] = ellipsis;
            break;
        }
    }
    return parts.join(QLatin1Char('/'));
}

QString redactQuery(const QString& query)
{
    QStringList items = query.split(QLatin1Char('&'));
    for (QString& item : items) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? item : item.left(eq);
        static const QStringList secret{QStringLiteral("token"), QStringLiteral("code"), QStringLiteral("challenge")};
        if (secret.contains(name.toLower()))
            item = name + QLatin1Char('=') + ellipsis;
    }
    return items.join(QLatin1Char('&'));
}

} // namespace

QString target(const QString& pathAndQuery)
{
    const int q = pathAndQuery.indexOf(QLatin1Char('?'));
    if (q < 0)
        return redactPath(pathAndQuery);
    return redactPath(pathAndQuery.left(q)) + QLatin1Char('?') + redactQuery(pathAndQuery.mid(q + 1));
}

} // namespace tf::server::Redact
