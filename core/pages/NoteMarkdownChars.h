#pragma once

#include <QString>
#include <QStringList>

// A text cut into characters (grapheme clusters), with the tests the note
// Markdown patterns make on one character. A character is a given one only
// when it is exactly that one, so a dash carrying a combining mark is no dash.
namespace tf::NoteMarkdownChars {

struct Chars {
    QStringList list;

    explicit Chars(const QString& text);
    qsizetype size() const { return list.size(); }
    bool is(qsizetype i, char16_t c) const;
    bool isOneOf(qsizetype i, const char16_t* set) const;
    // The first occurrence of c in from..to, or -1.
    qsizetype find(char16_t c, qsizetype from, qsizetype to) const;
    bool startsWith(qsizetype i, const char16_t* literal) const;
    QString join(qsizetype from, qsizetype to) const;
    // Properties of a character are those of its first scalar.
    bool isLetterOrNumber(qsizetype i) const;
    bool isWhiteSpace(qsizetype i) const;
    bool isDecimalDigit(qsizetype i) const;
    // What "." of a pattern refuses: the line terminators.
    bool isLineTerminator(qsizetype i) const;
    bool noLineTerminator(qsizetype from) const;
};

} // namespace tf::NoteMarkdownChars
