#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <unicode/uversion.h>

#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

// Unicode text rules shared by the core. "Characters" are user-perceived
// characters (extended grapheme clusters); "scalars" are code points. No
// helper here cuts a text inside a cluster or a surrogate pair. A lone
// surrogate counts as one scalar whose value is its code unit, so every text
// has a defined result.
namespace tf::Text {

// Characters
qsizetype characterCount(const QString& text);
// The UTF-16 offset just after the first `count` characters (the text's
// length when it has fewer).
qsizetype offsetAfterCharacters(const QString& text, qsizetype count);
QString firstCharacters(const QString& text, qsizetype count);
QString firstCharacter(const QString& text);
// Whether a cut at this UTF-16 offset falls between two characters.
bool isCharacterBoundary(const QString& text, qsizetype offset);

// Scalars
std::u32string scalars(QStringView text);
qsizetype scalarCount(QStringView text);
qsizetype utf8Size(const QString& text);

// Emoji properties of one scalar
bool isEmoji(char32_t scalar);
bool hasEmojiPresentation(char32_t scalar);
bool isEmojiModifier(char32_t scalar);

// White space. "White space and line breaks": the space separators, the line
// and paragraph separators, U+0009 to U+000D and U+0085. "Spaces and tabs":
// the space separators and U+0009.
bool isWhitespaceOrLineBreak(char32_t scalar);
bool isSpaceOrTab(char32_t scalar);
QString trimmed(const QString& text);
QString trimmedStart(const QString& text);
QString trimmedSpacesAndTabs(const QString& text);
// Absent when the input is absent or blank after trimming; else the trimmed text.
std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text);

// The Unicode default full lowercase mapping, the same in every locale.
QString lowercased(const QString& text);

// Comparisons: negative when a comes first, 0 when equal, positive otherwise.
// Plain: scalars after canonical composition, no case folding, no locale.
int comparePlain(const QString& a, const QString& b);
// Plain, after the default lowercase mapping.
int compareLowercased(const QString& a, const QString& b);
// The current locale's file-name order: case ignored, digit runs by value.
int compareLocaleStandard(const QString& a, const QString& b);
bool canonicallyEqual(const QString& a, const QString& b);

inline bool plainLess(const QString& a, const QString& b) { return comparePlain(a, b) < 0; }

// Code-point order without normalisation: the order of the texts' UTF-8
// bytes, which differs from UTF-16 order above U+FFFF. A lone surrogate sorts
// as its code unit.
int compareCodePoints(QStringView a, QStringView b);
// The canonical composition: equal for exactly the canonically equal texts,
// so it serves as a set key or hash input where equality is canonical.
QString composedForm(const QString& text);
// The UTF-16 offset of a scalar offset, clamped to the text; a lone
// surrogate counts as one scalar.
qsizetype utf16Offset(QStringView text, qsizetype scalarOffset);
// The text of these scalars; a lone surrogate comes back as its code unit.
QString fromScalars(std::u32string_view scalars);
// General categories P* (punctuation) and S* (symbols: Sm, Sc, Sk, So).
bool isPunctuationOrSymbol(char32_t scalar);
// The Unicode White_Space property.
bool isWhiteSpaceProperty(char32_t scalar);


// Texts handed to and taken from ICU, unit for unit.
icu::UnicodeString toIcu(QStringView text);
QString fromIcu(const icu::UnicodeString& text);

// The text cut into its characters, in order; an empty text gives none.
QStringList characters(const QString& text);
// The first scalar of a text (0 for an empty one); a character's letter,
// number and white-space properties are those of its first scalar.
char32_t firstScalar(QStringView text);

// The value of one ASCII hexadecimal digit (0-9, a-f, A-F); none for any
// other character.
std::optional<int> hexDigitValue(QChar c);

// The current locale's order with case ignored; digits compare one by one.
int compareLocaleCaseInsensitive(const QString& a, const QString& b);

} // namespace tf::Text
