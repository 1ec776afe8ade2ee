/*
 * Builds one running text from partial speech results. Each result goes through heard(), which
 * compares its words with those of the current phrase, moves that phrase to the finished text if a
 * new one has begun, and then replaces it. Once closed, the text stays as it was.
 */
#include "core/present/DictationTranscript.h"

#include "core/model/values/Text.h"

#include <QChar>
#include <QStringList>

namespace tf {

namespace {

QString joined(const QString& first, const QString& second)
{
    const QString a = Text::trimmedSpacesAndTabs(first);
    const QString b = Text::trimmedSpacesAndTabs(second);
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

bool isPunctuation(char32_t c)
{
    return QChar::isPunct(c);
}

QString trimmedPunctuation(const QString& piece)
{
    // Working on code points keeps a character outside the basic plane whole.
    const std::u32string s = Text::scalars(piece);
    std::size_t start = 0, end = s.size();
    while (start < end && isPunctuation(s[start]))
        ++start;
    while (end > start && isPunctuation(s[end - 1]))
        --end;
    return QString::fromUcs4(s.data() + start, static_cast<qsizetype>(end - start));
}

// Lower-cased, split at white space and line breaks, punctuation trimmed
// from each piece (a piece may become empty and still counts).
QStringList words(const QString& text)
{
    QStringList out;
    QString piece;
    for (char32_t c : Text::scalars(Text::lowercased(text))) {
        if (Text::isWhitespaceOrLineBreak(c)) {
            if (!piece.isEmpty())
                out.push_back(trimmedPunctuation(piece));
            piece.clear();
        } else {
            piece += QString::fromUcs4(&c, 1);
        }
    }
    if (!piece.isEmpty())
        out.push_back(trimmedPunctuation(piece));
    return out;
}

} // namespace

QString DictationTranscript::text() const
{
    return joined(earlier, current);
}

std::optional<QString> DictationTranscript::heard(const QString& result)
{
    if (closed)
        return std::nullopt;
    const QStringList spoken = words(current);
    const QStringList next = words(result);
    // With "buy milk and" current, "buy" starts a new phrase, as 1 <= 3 - 2; after "buy milk" it
    // does not. The size checks come first because front() needs a non-empty list. A one-word
    // phrase is simply replaced.
    const bool newPhrase = spoken.size() >= 2 && !next.isEmpty()
        && (next.front() != spoken.front() || next.size() <= spoken.size() - 2);
    if (newPhrase)
        earlier = joined(earlier, current);
    current = result;
    return text();
}

} // namespace tf
