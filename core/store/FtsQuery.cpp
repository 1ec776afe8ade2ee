#include "core/store/FtsQuery.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace tf::FtsQuery {

namespace {

// A character counts by its first scalar, as the platform's character
// properties do.
bool isLetterOrNumber(QStringView character)
{
    const char32_t first = character.toUcs4().value(0);
    const auto c = static_cast<UChar32>(first);
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

QStringList words(const QString& query)
{
    QStringList out;
    QString current;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, query);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView character = QStringView(query).mid(start, end - start);
        start = end;
        if (isLetterOrNumber(character)) {
            current += character;
        } else if (!current.isEmpty()) {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        out.push_back(current);
    return out;
}

QString phrase(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Each word once, where it first comes: all must match anyway, and a pasted
// paragraph repeats its words hundreds of times, each one more term for the
// index to look up.
QString prefixPhrases(const QString& query)
{
    QStringList phrases;
    QSet<QString> seen;
    for (QString word : words(query)) {
        word.remove(QLatin1Char('"'));
        if (seen.contains(word))
            continue;
        seen.insert(word);
        phrases.push_back(phrase(word) + QLatin1Char('*'));
    }
    return phrases.join(QLatin1Char(' '));
}

} // namespace tf::FtsQuery
