#pragma once

#include <QString>
#include <QStringList>

namespace tf {

// Match expressions for the full-text table, built so that nothing a user or
// an agent types can change the query's syntax: every piece of text goes in
// as one FTS5 string.
namespace FtsQuery {

// The words of a typed query: maximal runs of characters (grapheme
// clusters) that are letters or numbers; everything else separates.
QStringList words(const QString& query);

// Every word as a quoted prefix phrase, joined by spaces: all must match as
// prefixes. A word that comes again is left out. Empty when the query has no
// words.
QString prefixPhrases(const QString& query);

// `text` as one FTS5 string (a phrase), inner quotation marks doubled.
QString phrase(const QString& text);

} // namespace FtsQuery
} // namespace tf
