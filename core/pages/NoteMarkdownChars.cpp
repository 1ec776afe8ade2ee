/*
 * Cuts a text into characters once, then answers questions about them by position. Comparisons go
 * through is(), which checks the range, so find() and startsWith() may look past the end; the
 * property tests index the list directly and need a position inside it.
 */
#include "core/pages/NoteMarkdownChars.h"

#include "core/model/values/Text.h"

#include <QChar>

namespace tf::NoteMarkdownChars {

Chars::Chars(const QString& text) : list(Text::characters(text)) {}

// A position outside the list gives false. So does a character of several UTF-16 units, whatever
// its first unit is.
bool Chars::is(qsizetype i, char16_t c) const
{
    return i >= 0 && i < list.size() && list[i].size() == 1 && list[i][0].unicode() == c;
}

bool Chars::isOneOf(qsizetype i, const char16_t* set) const
{
    for (const char16_t* c = set; *c; ++c) {
        if (is(i, *c)) {
            return true;
        }
    }
    return false;
}

qsizetype Chars::find(char16_t c, qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i) {
        if (is(i, c)) {
            return i;
        }
    }
    return -1;
}

bool Chars::startsWith(qsizetype i, const char16_t* literal) const
{
    // A literal longer than what is left fails at the first position past the end, where is()
    // gives false.
    for (qsizetype k = 0; literal[k]; ++k) {
        if (!is(i + k, literal[k])) {
            return false;
        }
    }
    return true;
}

QString Chars::join(qsizetype from, qsizetype to) const
{
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        out += list[i];
    }
    return out;
}

bool Chars::isLetterOrNumber(qsizetype i) const
{
    return QChar::isLetterOrNumber(Text::firstScalar(list[i]));
}

bool Chars::isWhiteSpace(qsizetype i) const
{
    return Text::isWhiteSpaceProperty(Text::firstScalar(list[i]));
}

bool Chars::isDecimalDigit(qsizetype i) const
{
    return QChar::category(Text::firstScalar(list[i])) == QChar::Number_DecimalDigit;
}

bool Chars::isLineTerminator(qsizetype i) const
{
    // Judged by the first scalar, so "\r\n" held as one character counts through its '\r'.
    switch (Text::firstScalar(list[i])) {
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U'\u0085':
    case U'\u2028':
    case U'\u2029':
        return true;
    default:
        return false;
    }
}

bool Chars::noLineTerminator(qsizetype from) const
{
    // With from at or past the end there is nothing to refuse and the answer is true.
    for (qsizetype i = from; i < list.size(); ++i) {
        if (isLineTerminator(i)) {
            return false;
        }
    }
    return true;
}

} // namespace tf::NoteMarkdownChars
