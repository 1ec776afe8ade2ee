/*
 * Cuts a text into words by walking its characters once in splitAt, with each public function
 * supplying only the rule for what separates.
 */
#include "core/present/NameWords.h"

#include "core/model/values/Text.h"

#include <functional>

namespace tf::NameWords {

namespace {

QStringList splitAt(const QString& text, const std::function<bool(const QString& character)>& isSeparator)
{
    QStringList words;
    QString word;
    for (const QString& character : Text::characters(text)) {
        if (!isSeparator(character)) {
            word += character;
            continue;
        }
        // Separators in a row, or one at the start, find the word empty and add nothing.
        if (!word.isEmpty())
            words.push_back(word);
        word.clear();
    }
    // The last word has no separator after it and must be added here.
    if (!word.isEmpty())
        words.push_back(word);
    return words;
}

} // namespace

QStringList whiteSpaceWords(const QString& text)
{
    return splitAt(text, [](const QString& c) { return Text::isWhiteSpaceProperty(Text::firstScalar(c)); });
}

QStringList spaceWords(const QString& text)
{
    return splitAt(text, [](const QString& c) { return c == QLatin1String(" "); });
}

QStringList nameWords(const QString& text)
{
    // A cluster is judged by its first scalar, so a letter followed by a combining accent stays
    // whole inside its word.
    return splitAt(Text::lowercased(text), [](const QString& c) {
        const char32_t scalar = Text::firstScalar(c);
        return !QChar::isLetter(scalar) && !QChar::isDigit(scalar);
    });
}

} // namespace tf::NameWords
