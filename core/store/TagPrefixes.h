#pragma once

#include <QString>
#include <QStringList>

namespace tf {

// A text holding a tag, or a word whose first tag it may be, holds "#" and
// the tag's first characters in ASCII as they stand but for ASCII's case, or
// spelled through a character outside ASCII that lowercases into them (the
// Kelvin sign for "k", the dotted capital I for "i" and its dot): each such
// spelling of them is one prefix, lowercased but for those characters.
namespace TagPrefixes {

// At most this many prefixes: each character that may also be one outside
// ASCII doubles them, and past the bound the last ones are cut short.
inline constexpr qsizetype upTo = 8;
// Past these characters of the tag its words are few enough.
inline constexpr qsizetype charactersUpTo = 16;

// The prefixes of `tag` (lowercased), each starting with "#".
QStringList of(const QString& tag);

} // namespace TagPrefixes
} // namespace tf
