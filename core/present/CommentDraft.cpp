/*
 * Trims what is sent and rebuilds the field when posting fails, so neither the failed text nor
 * later typing is lost.
 */
#include "core/present/CommentDraft.h"

#include "core/model/values/Text.h"

#include <QCoreApplication>

namespace tf::CommentDraft {

std::optional<QString> toSend(const QString& field)
{
    QString text = Text::trimmed(field);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString afterFailure(const QString& sent, const QString& field)
{
    const QString typed = Text::trimmed(field);
    if (typed.isEmpty())
        return sent;
    // Only the later typing is trimmed: "sent" and "  more  " give "sent\nmore".
    return sent + QLatin1Char('\n') + typed;
}

QString failure(const QString& wording)
{
    return QCoreApplication::translate("CommentDraft", "Couldn't post your comment: %1").arg(wording);
}

} // namespace tf::CommentDraft
