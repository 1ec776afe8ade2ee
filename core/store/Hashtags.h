#pragma once

#include <QString>
#include <QStringList>

namespace tf {

// The one reader of tags in text: a "#" at the start or after white space,
// then letters, digits, "_" or "-".
namespace Hashtags {

// The tags of `text`, lowercased, each once, in order of first appearance.
QStringList in(const QString& text);

// Whether `c` may go on a tag within ASCII: a letter, a digit, "_" or "-".
bool isTagCharacterInAscii(QChar c);

// The only characters outside ASCII whose lowercase starts within it (the
// Kelvin sign's "k", the dotted capital I's "i" and its dot), so the only
// ones a tag can start with that lowercase sorts among ASCII's.
inline constexpr char16_t lowercasedIntoAscii[] = {u'\u0130', u'\u212A'};

} // namespace Hashtags
} // namespace tf
