#pragma once

#include "core/model/values/Placement.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageChildren.h"
#include "core/pages/PageDrawn.h"
#include "core/pages/PageEdit.h"
#include "core/pages/PageMark.h"
#include "core/pages/PageWriting.h"
#include "core/pages/PageWritten.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

// The pure rules of a page: drawing it, its plain text, applying edits,
// diffing two versions into edits, reading typed Markdown and writing it at
// the end of a page, moving blocks and replacing words. Nothing here reads
// the store or the clock; every function may run on any thread. Blocks are
// found by the first block whose id is canonically equal to the name.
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

// Markdown reading (PageTextMarkdown.cpp, PageTextInline.cpp)

struct SubtaskPrefix {
    bool completed = false;
    QString title; // the rest of the line, untrimmed
    bool operator==(const SubtaskPrefix&) const = default;
};
struct SubtaskLine {
    QString title;
    bool completed = false;
    bool operator==(const SubtaskLine&) const = default;
};
struct StylePrefix {
    PageBlock::Style style;
    qsizetype length = 0; // in characters
    bool operator==(const StylePrefix&) const = default;
};

// Typed Markdown as items, in the order of the text. Anything not
// recognised stays as typed; nothing fails.
std::vector<PageWritten> written(const QString& text);
// One line without its Markdown and with its bold, italic and code marks,
// normalised, in scalars of the result (the rules' `inline`, a C++ keyword).
Paragraph inlineText(const QString& text);
// "- [ ] ", "[x] ", "[] " and the like at the start of a line.
std::optional<SubtaskPrefix> subtaskPrefix(const QString& line);
// A checklist line with a title that is not blank.
std::optional<SubtaskLine> subtaskLine(const QString& line);
// "## ", "# ", "- ", "* ", "1. " or "> " at the start of a line that is not a checklist line.
std::optional<StylePrefix> stylePrefix(const QString& line);
// The address a line that is only a web or mail address stands for.
std::optional<QString> linkLine(const QString& text);

// Writing typed text at the end of a page (PageTextWriting.cpp)

// The edits and new rows that put the text after the page's last words, or
// after everything (the unplaced children first) when the page does not end
// in a paragraph. `newID` is called in page order: placed children, then
// per item one id, or the row's id and then the block's.
PageWriting writing(const QString& text, const std::vector<PageBlock>& atEndOf, const std::vector<PageChild>& unplaced,
    const std::function<QString()>& newID);
// The same with time-ordered ids made at the times `now` gives.
PageWriting writingWithNewIDs(const QString& text, const std::vector<PageBlock>& atEndOf,
    const std::vector<PageChild>& unplaced, const std::function<QDateTime()>& now);
// Whether the text spells its line breaks as a backslash and "n" (outside
// code spans) and has no real one.
bool typedNewlines(const QString& text);

// Block moves and subtask placement (PageTextMoves.cpp)

// The move that puts `block` before `before` (absent: at the end), or none
// when it already stands there.
std::optional<PageEdit> move(const QString& block, const std::optional<QString>& before,
    const std::vector<PageBlock>& blocks);
// The block a dragged block goes before when dropped on `on`'s upper or lower half.
std::optional<QString> dropTarget(const QString& on, bool below, const std::vector<PageBlock>& blocks);
// One step up or down past the next block that is not blank.
std::optional<PageEdit> step(const QString& block, bool up, const std::vector<PageBlock>& blocks);
// For each new subtask, a place in the to-do's subtask order that agrees
// with the page: after the nearest known one above it, else before the
// nearest below, else the bottom. Ids compare lower-cased.
QHash<QString, Placement> subtaskPlacements(const std::vector<QString>& refs, const QSet<QString>& known,
    const std::vector<QString>& making);

// Replacing words (PageTextReplace.cpp)

// The edits that put `replacement` in the place of the one occurrence of
// `old` inside one text block. Throws PageReplaceError: empty, then not
// exactly one match, then a match that runs past its block.
std::vector<PageEdit> replacing(const QString& old, const QString& replacement, const std::vector<PageBlock>& blocks);

} // namespace tf::PageText
