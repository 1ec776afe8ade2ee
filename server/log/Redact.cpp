/*
 * Blanks out secrets in a request target, in layers. Known values go first, then any run of
 * characters as long as an issued secret, and last whatever its place gives away: path segments
 * behind certain roots and the values of certain query items. The path and the query are treated
 * apart, since each has its own separators.
 */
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
    // "/uploads/abc/1" becomes "/uploads/…/…": everything behind the first root goes, however
    // deep. A root with an empty segment after it does not count, and the search goes on.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (isCapabilityRoot(parts[i]) && !parts[i + 1].isEmpty()) {
            for (int j = i + 1; j < parts.size(); ++j)
                parts[j] = ellipsis;
            break;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// Issued secrets are 43 base64url characters; no id or word we log is as
// long a run of them.
constexpr int secretRun = 43;

bool isBase64Url(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
}

QString redactSecretShapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && isBase64Url(text[end]))
            ++end;
        // A run of 42 characters stays; one of 43 or more becomes a single ellipsis.
        if (end - i >= secretRun)
            out += ellipsis;
        else
            out += QStringView(text).mid(i, end - i);
        // The character that ended the run is kept, and the scan resumes behind it.
        if (end < text.size())
            out += text[end];
        i = end + 1;
    }
    return out;
}

QString redactValues(QString text, const QList<QByteArray>& secrets)
{
    for (const QByteArray& secret : secrets) {
        // Values under 8 bytes are passed over, as they could match ordinary text.
        if (secret.size() < 8)
            continue;
        text.replace(QString::fromUtf8(secret), ellipsis);
        // The target may carry the value encoded: "abcd+efg" as "abcd%2Befg".
        text.replace(QString::fromLatin1(secret.toPercentEncoding()), ellipsis);
    }
    return text;
}

QString redactItem(const QString& item)
{
    static const QStringList secret{QStringLiteral("token"), QStringLiteral("code"), QStringLiteral("challenge")};
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? item : item.left(eq);
    // Names match in any case: "Token=x" becomes "Token=…", and a bare "code" becomes "code=…".
    return secret.contains(name.toLower()) ? name + QLatin1Char('=') + ellipsis : item;
}

// Items are separated by "&" or ";" (both are read by some clients).
QString redactQuery(const QString& query)
{
    QString out;
    qsizetype start = 0;
    // Goes one step past the end, so that the last item, which no separator closes, is handled
    // too.
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i < query.size() && query[i] != QLatin1Char('&') && query[i] != QLatin1Char(';'))
            continue;
        out += redactItem(query.mid(start, i - start));
        if (i < query.size())
            out += query[i];
        start = i + 1;
    }
    return out;
}

} // namespace

QString target(const QString& pathAndQuery, const QList<QByteArray>& secrets)
{
    // Known values are replaced first, while they are still whole: the pass by shape could swallow
    // a part of one.
    const QString text = redactSecretShapes(redactValues(pathAndQuery, secrets));
    const qsizetype q = text.indexOf(QLatin1Char('?'));
    if (q < 0)
        return redactPath(text);
    return redactPath(text.left(q)) + QLatin1Char('?') + redactQuery(text.mid(q + 1));
}

} // namespace tf::server::Redact
