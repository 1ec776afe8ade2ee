#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A note's text read as a small Markdown dialect for display: blocks (one
// per line or fenced code), styled runs inside a block, and ticking the check
// box of one line. Patterns match whole characters (grapheme clusters) and
// the whole content of a line. Pure; runs on any thread.
namespace tf::NoteMarkdown {

enum class Kind { heading, check, bullet, number, quote, code, paragraph, blank };

QString rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(QStringView raw);

// One run of text in one style.
struct Span {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<QString> link;

    bool sameStyle(const Span& other) const
    {
        return bold == other.bold && italic == other.italic && code == other.code && link == other.link;
    }
    bool operator==(const Span&) const = default;
};

struct Block {
    Kind kind = Kind::paragraph;
    // The source line, from 0 (for code, the opening fence).
    int line = 0;
    // Nesting from the leading blanks: a tab counts 2, a space 1, halved.
    int indent = 0;
    // 1 to 3 for headings.
    int level = 0;
    bool checked = false;
    // A numbered item's digits as written.
    QString number;
    std::vector<Span> spans;

    bool operator==(const Block&) const = default;
};

std::vector<Block> blocks(const QString& text);
// Bold, italic, code, links in brackets and bare web addresses.
std::vector<Span> spans(const QString& text);
// The text with the check box on that line flipped; unchanged when the line
// is no check item or not there. A carriage return ending a line stays.
QString toggle(const QString& text, int line);

} // namespace tf::NoteMarkdown
