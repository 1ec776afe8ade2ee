#include "core/store/Hashtags.h"

#include "core/model/values/Text.h"

#include <QRegularExpression>

#include <algorithm>

namespace tf::Hashtags {

namespace {

// White space as the pattern's \s reads it within ASCII: tab to carriage
// return and the space.
bool isSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Most titles are plain ASCII, read here without the pattern; what the
// pattern would find, exactly.
QStringList inAscii(const QString& text)
{
    QStringList tags;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'#' || (i > 0 && !isSpace(text[i - 1].unicode())))
            continue;
        qsizetype end = i + 1;
        while (end < size && isTagCharacterInAscii(text[end]))
            ++end;
        if (end == i + 1)
            continue;
        const QString tag = text.mid(i + 1, end - i - 1).toLower();
        if (!tags.contains(tag))
            tags.push_back(tag);
        i = end - 1;
    }
    return tags;
}

} // namespace

bool isTagCharacterInAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
}

QStringList in(const QString& text)
{
    if (!text.contains(u'#'))
        return {};
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return inAscii(text);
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
