#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tf {

namespace sql {
class Handle;
}

// The words of the titles' tags index through which a tag's titles are
// found: that index holds each title's words with ASCII's case folded, a
// title holding the tag holds a word whose first tag it is
// (TagSectionHeads), and such a word starts with one of the tag's prefixes
// (TagPrefixes).
namespace TagTerms {

// The words whose first tag is `tag` (lowercased), each once; none where
// more than 100 words are looked through, or where reading them and their
// titles in every list would cost more than reading `titlesUpTo` titles.
// Where `prefix` is a list's (OpenListWords), the words and titles are
// those of the list's open titles alone; where it is empty, of every title.
std::optional<QStringList> of(const QString& tag, std::int64_t titlesUpTo, sql::Handle& h, const QString& prefix);

} // namespace TagTerms
} // namespace tf
