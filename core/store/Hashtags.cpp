#include "core/store/Hashtags.h"

#include "core/model/values/Text.h"

#include <QRegularExpression>

namespace tf::Hashtags {

QStringList in(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|\\s)#([\\p{L}\\p{N}_-]+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList tags;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
        const QString tag = Text::lowercased(m.captured(1));
        if (!tags.contains(tag))
            tags.push_back(tag);
    }
    return tags;
}

} // namespace tf::Hashtags
