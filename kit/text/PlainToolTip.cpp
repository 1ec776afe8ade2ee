/*
 * Escapes a text only if Qt would take it for markup; `pre-wrap` keeps its spaces.
 */
#include "kit/text/PlainToolTip.h"

#include <QTextDocument>

namespace tf::kit {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace tf::kit
