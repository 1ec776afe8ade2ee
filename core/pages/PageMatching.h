#pragma once

#include <QRegularExpression>
#include <QString>

// Regular expressions over page text, shared by the Markdown readers and
// the typing shortcuts.
namespace tf::PageMatching {

inline QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QString::fromUtf8(text), QRegularExpression::UseUnicodePropertiesOption);
}

// The regular expression engine refuses text that is not valid UTF-16. A
// lone surrogate is a character like any other here, so it is matched as
// U+FFFD, which keeps every offset.
inline QString matchable(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            out[i] = QChar::ReplacementCharacter;
        }
    }
    return out;
}

} // namespace tf::PageMatching
