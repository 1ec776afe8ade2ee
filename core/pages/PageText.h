#pragma once

#include "core/pages/PageBlock.h"
#include "core/pages/PageChildren.h"
#include "core/pages/PageDrawn.h"
#include "core/pages/PageEdit.h"
#include "core/pages/PageMark.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// The pure rules of a page: drawing it, its plain text, applying edits and
// diffing two versions into edits. Nothing here reads the store or the
// clock; every function may run on any thread. Blocks are found by the first
// block whose id is canonically equal to the name.
namespace tf::PageText {

// Empty after trimming white space and line breaks from both ends.
bool isBlank(const QString& text);

// Drawing (PageTextDraw.cpp)

// Rows in page order: paragraphs, dividers, each child at the first block
// that refers to it, then the children no block places, then an end row
// unless the page ends in a paragraph.
std::vector<PageDrawn> draw(const std::vector<PageBlock>& blocks, const PageChildren& children);
// Whether the page is still empty enough for its placeholder hint.
bool showsHint(const std::vector<PageDrawn>& rows);
// The page as plain text for search and the server: one entry per drawn
// row that shows something, joined by line feeds.
QString plainText(const std::vector<PageBlock>& blocks, const PageChildren& children);

// Runs of text blocks (PageTextRuns.cpp)

// Block indexes start..end, end exclusive.
struct Range {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Range&) const = default;
};
struct Paragraph {
    QString text;
    std::vector<PageMark> marks;
    bool operator==(const Paragraph&) const = default;
};

// The consecutive text blocks on both sides of the gap before block `gap`;
// none when fewer than two.
std::optional<Range> textRun(qsizetype gap, const std::vector<PageBlock::Kind>& kinds);
// The non-empty texts joined by line feeds, each one's marks shifted to
// where it begins; marks of empty texts dropped; not normalised.
Paragraph joinParagraphs(const std::vector<Paragraph>& paragraphs);
// Joins the text run around index `index` into its first block, in place.
void joinTextRun(qsizetype index, std::vector<PageBlock>& blocks);

// Applying edits (PageTextApply.cpp)

// The blocks after the edits, in order. An edit whose block is missing or of
// a kind it does not apply to changes nothing; nothing fails.
std::vector<PageBlock> applying(const std::vector<PageEdit>& edits, const std::vector<PageBlock>& blocks);
void applyEdit(const PageEdit& edit, std::vector<PageBlock>& blocks);
// Where a block placed after `after` goes: 0 when absent, the end when no
// block has that id.
qsizetype insertionIndex(const std::optional<QString>& after, const std::vector<PageBlock>& blocks);

// Diff (PageTextDiff.cpp)

// The edits that turn `from` into `to` (without its later duplicate ids):
// removals, insertions, the fewest moves, then content, each worked out on
// the page as the earlier ones left it.
std::vector<PageEdit> edits(const std::vector<PageBlock>& from, const std::vector<PageBlock>& to);
// The positions of one longest strictly increasing subsequence: the one
// ending at the last entry the search placed.
std::set<qsizetype> longestIncreasing(const std::vector<qsizetype>& values);

} // namespace tf::PageText
