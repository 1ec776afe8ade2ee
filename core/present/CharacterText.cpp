/*
 * Splits a text into characters once and keeps the first scalar of each in a parallel array, so
 * later questions about a character are index lookups.
 */
#include "core/present/CharacterText.h"

#include "core/model/values/Text.h"

#include <algorithm>

namespace tf {

CharacterText::CharacterText(const QString& text)
    : chars_(Text::characters(text))
{
    first_.reserve(static_cast<size_t>(chars_.size()));
    for (const QString& c : chars_)
        first_.push_back(Text::firstScalar(c));
}

bool CharacterText::isWhitespace(qsizetype k) const
{
    // The index is not checked here or in first(), so k must lie in 0 to size() - 1.
    return Text::isWhitespaceOrLineBreak(first(k));
}

bool CharacterText::isLetter(qsizetype k) const
{
    return QChar::isLetter(first(k));
}

bool CharacterText::isLetterOrNumber(qsizetype k) const
{
    return QChar::isLetter(first(k)) || QChar::isNumber(first(k));
}

QString CharacterText::join(qsizetype from, qsizetype to) const
{
    QString out;
    // Both ends are clamped, so join(-2, 99) gives the whole text, and from >= to gives an empty
    // one.
    for (qsizetype k = std::max<qsizetype>(from, 0); k < std::min(to, size()); ++k)
        out += chars_[k];
    return out;
}

} // namespace tf
