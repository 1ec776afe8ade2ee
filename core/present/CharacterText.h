#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tf {

// A text as an array of characters (grapheme clusters), for the rules that
// count and look at characters. A character's properties are those of its
// first scalar.
class CharacterText {
public:
    explicit CharacterText(const QString& text);

    qsizetype size() const { return chars_.size(); }
    const QString& operator[](qsizetype k) const { return chars_[k]; }
    char32_t first(qsizetype k) const { return first_[static_cast<size_t>(k)]; }

    // The character is exactly this one code unit.
    bool is(qsizetype k, char16_t c) const { return chars_[k].size() == 1 && chars_[k][0] == c; }
    // White space or a line break.
    bool isWhitespace(qsizetype k) const;
    bool isLetter(qsizetype k) const;
    bool isLetterOrNumber(qsizetype k) const;

    // Characters from `from` up to `to` (exclusive), bounded by the text.
    QString join(qsizetype from, qsizetype to) const;

private:
    QStringList chars_;
    std::vector<char32_t> first_;
};

} // namespace tf
