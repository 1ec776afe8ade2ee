#include "core/net/Redaction.h"

#include <QRegularExpression>

namespace tf::Redaction {

QString redactTokens(const QString& text)
{
    // Any item whose name ends in "token" (also with an encoded "="), up to
    // the next item, fragment, quote or space. Too much is fine; too little
    // leaks a session.
    static const QRegularExpression pattern(QStringLiteral("(token(?:=|%3D))[^&#\\s\"'<>]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(pattern, QStringLiteral("\\1\u2026"));
    return out;
}

QString describe(const QUrl& url)
{
    return redactTokens(url.toString(QUrl::FullyEncoded));
}

} // namespace tf::Redaction
