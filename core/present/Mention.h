#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// "@name" in typed text. Positions and lengths count characters (grapheme
// clusters); names match after lower-casing both sides.
namespace tf::Mention {

// A mention being typed: where its "@" stands and what follows it up to the caret.
struct Typing {
    qsizetype start = 0;
    QString query;

    bool operator==(const Typing&) const = default;
};

std::optional<Typing> typing(const QString& text, qsizetype caret);

// The positions in `names` of the names that fit the query, in their order.
std::vector<qsizetype> offers(const QString& query, const QStringList& names);

struct Completed {
    QString text;
    qsizetype caret = 0;

    bool operator==(const Completed&) const = default;
};
// Writes "@" and the chosen name over the typed part, with one space after it.
Completed complete(const QString& text, const Typing& typing, const QString& name);

// The positions in `names` of the names a comment mentions, each once, in
// order of first mention.
std::vector<qsizetype> inComment(const QString& comment, const QStringList& names);

struct Extracted {
    QString title;
    std::optional<qsizetype> member;

    bool operator==(const Extracted&) const = default;
};
// The title without its first mention of a name, and that name's position;
// the title unchanged and no member when it mentions no one (or nothing else).
Extracted extract(const QString& title, const QStringList& names);

} // namespace tf::Mention
