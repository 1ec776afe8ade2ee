#include "app/automation/RedactSecrets.h"

#include <QRegularExpression>

namespace tf::app {

QString redactSecrets(const QString& text)
{
    // \z, not $: a token followed by a line break is not a whole token.
    static const QRegularExpression whole(QStringLiteral("\\A[A-Za-z0-9_-]{20,}\\z"));
    static const QRegularExpression flag(
        QStringLiteral("--token [^\\s`]+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression mcp(QStringLiteral("/mcp/[A-Za-z0-9_-]+"));
    if (whole.match(text).hasMatch()) {
        return QStringLiteral("<token>");
    }
    QString out = text;
    out.replace(flag, QStringLiteral("--token <token>"));
    out.replace(mcp, QStringLiteral("/mcp/<secret>"));
    return out;
}

} // namespace tf::app
