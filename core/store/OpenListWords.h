#pragma once

#include <QString>

namespace tf {

// The titles' tags index holds each word of an open title that starts a tag
// (its "#" after the start or white space) twice: as it is, and after the
// start of its list's words ("_o" and the list's id in hex, lowercased as
// the index folds it; schema step "v47 title tags of open lists"). So the
// words of a list's open titles' tags, with how many of them hold each, are
// a range of the index's words: tags of other lists, and of done to-dos, are
// not among them. No word of a tag starts with "_"; a title that held such a
// word by itself would only be read and passed over, as every title found
// through the index is told by its row.
namespace OpenListWords {

QString prefix(const QString& listID);

} // namespace OpenListWords
} // namespace tf
