/*
 * Turns the stored blocks of a page into the lines an editor shows, and turns edited lines back
 * into blocks. A text block becomes one line per line break, all with the block's id, and adjacent
 * text lines with the same id are joined again on the way back. Blocks that no line shows are then
 * put back from the earlier page. The other functions compare two line lists by child reference
 * and convert between line carets and block offsets. Marks count Unicode scalars, while carets
 * count UTF-16 units.
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageDrawn.h"
#include "core/pages/PageOffsets.h"
#include "core/pages/PageText.h"

#include <QStringList>

#include <algorithm>

namespace tf::PageKeys {

namespace {

using Kind = PageBlock::Kind;

// Marks that cannot be normalized are dropped as a whole, so the line still gets a valid list.
std::vector<PageMark> normalizedOrEmpty(const std::vector<PageMark>& marks)
{
    return PageMark::normalized(marks).value_or(std::vector<PageMark>());
}

// One line per line break of the block's text, each with the marks that
// fall on it, made relative to its start.
void addTextLines(const PageBlock& block, Lines& out)
{
    // Splitting an empty string gives one empty part, so a block without text still yields one
    // empty line for a caret to stand on.
    const QStringList parts = block.text.value_or(QString()).split(QLatin1Char('\n'));
    const std::vector<PageMark> marks = block.allMarks();
    std::int64_t t = 0;
    for (const QString& part : parts) {
        const std::int64_t w = Text::scalarCount(part);
        std::vector<PageMark> clipped;
        for (const PageMark& m : marks) {
            // For "a\nb" with bold 0-3, the second line starts at t = 2 and has w = 1: the mark is
            // cut to 2-3 and stored as 0-1. A mark that misses the line ends up with start >= end
            // and is skipped, which is also why an empty line holds no marks.
            const std::int64_t start = std::max(m.start, t);
            const std::int64_t end = std::min(m.end, PageOffsets::add(t, w));
            if (start < end) {
                clipped.emplace_back(m.name, start - t, end - t);
            }
        }
        out.push_back(Line::textLine(part, block.style, clipped, block.id));
        // The extra 1 steps over the line break, which belongs to no line but does count in mark
        // offsets.
        t = PageOffsets::add(t, w + 1);
    }
}

void addChildLine(const PageDrawn::Child& row, const QHash<QString, QString>& titles, Lines& out)
{
    // A child that has no block on the page gets no line.
    if (!row.block) {
        return;
    }
    const PageChild& child = row.child;
    if (const auto* subtask = std::get_if<SubtaskRecord>(&child.record)) {
        const QString key = Text::lowercased(subtask->id);
        // A title given by the caller wins over the one in the record, even when it is empty. The
        // map must be keyed by lowercased id.
        const QString title = !titles.isEmpty() && titles.contains(key) ? titles.value(key) : subtask->title;
        out.push_back(Line::subtask(title, subtask->id, subtask->completed, *row.block));
        return;
    }
    out.emplace_back(*row.block, child.kind(), std::nullopt, child.id(), QString(), std::vector<PageMark>(), false);
}

// A text line that continues the last block of the result.
bool continues(const Line& line, const std::vector<PageBlock>& result)
{
    // The caller handles children and dividers first, so the line is known to be text here and
    // only the preceding block needs checking.
    return !result.empty() && result.back().isText() && result.back().id == line.block;
}

// Whether a mark of this name runs to the end of the block's text so far.
bool runsToEnd(const std::vector<PageMark>& marks, PageMark::Name name, std::int64_t end)
{
    return std::any_of(marks.begin(), marks.end(), [&](const PageMark& m) { return m.name == name && m.end == end; });
}

// The line's text after a line break, its marks shifted to where it starts.
// A mark that ends one line and one of the same name that opens the next
// are one mark over the line break, as the page held it.
void appendLine(const Line& line, PageBlock& block)
{
    const QString previous = block.text.value_or(QString());
    const std::int64_t length = Text::scalarCount(previous);
    const std::int64_t shift = length + 1;
    std::vector<PageMark> marks = block.allMarks();
    const std::vector<PageMark> before = marks;
    for (const PageMark& m : line.marks) {
        // Take "a" with bold 0-1 followed by "b" with bold 0-1. The length is 1 and the shift 2,
        // so the second mark becomes 1-3 instead of 2-3, touches the first, and normalizing can
        // merge them into 0-3. Starting at 2 would leave the line break unmarked.
        const bool bridges = m.start == 0 && runsToEnd(before, m.name, length);
        marks.emplace_back(m.name, bridges ? length : PageOffsets::add(m.start, shift), PageOffsets::add(m.end, shift));
    }
    block.text = previous + QLatin1Char('\n') + line.text;
    block.marks = PageMark::normalized(marks);
}

std::vector<PageBlock> blocksOfLines(const Lines& lines, const std::function<QDateTime()>& now)
{
    std::vector<PageBlock> result;
    QSet<QString> seen;
    for (const Line& line : lines) {
        if (PageBlock::isChild(line.kind)) {
            // The block gets just the kind, reference and id. The title text of a subtask line is
            // not carried into it.
            result.push_back(PageBlock::child(line.kind, line.ref.value_or(QString()), line.block));
        } else if (line.kind == Kind::divider) {
            result.push_back(PageBlock::divider(line.block));
        } else if (continues(line, result)) {
            // The joined block keeps the style of its first line; the style of a later line is not
            // read.
            appendLine(line, result.back());
        } else {
            // A text line whose id was already used elsewhere gets a new one, so two text blocks
            // do not share an id. The next line of such a repeated run no longer matches the new
            // id and becomes a block of its own as well.
            const QString id = seen.contains(line.block) ? UUIDv7::generate(now()) : line.block;
            result.push_back(PageBlock::textBlock(line.text, line.style, line.marks, id));
        }
        seen.insert(line.block);
    }
    return result;
}

qsizetype indexOf(const std::vector<PageBlock>& blocks, const QString& id)
{
    const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const PageBlock& b) { return b.id == id; });
    return it == blocks.end() ? -1 : it - blocks.begin();
}

// The blocks the lines do not show go back after their nearest predecessor
// that is on the page, unless the editor showed them and they were removed.
void keepMissing(const std::vector<PageBlock>& keeping, const QSet<QString>& drawn, std::vector<PageBlock>& result)
{
    QSet<QString> present;
    for (const PageBlock& b : result) {
        present.insert(b.id);
    }
    for (size_t k = 0; k < keeping.size(); ++k) {
        const PageBlock& block = keeping[k];
        // With an empty drawn set nothing counts as removed by the editor, so each missing block
        // comes back.
        if (present.contains(block.id) || (!drawn.isEmpty() && drawn.contains(block.id))) {
            continue;
        }
        qsizetype at = 0;
        // The decrement inside the condition lets the unsigned index stop after 0. If no
        // predecessor is found, the block goes to the front.
        for (size_t back = k; back-- > 0;) {
            const qsizetype found = indexOf(result, keeping[back].id);
            if (found >= 0) {
                at = found + 1;
                break;
            }
        }
        // Blocks put back earlier serve as predecessors for later ones, so neighbours that were
        // both missing return in their old order.
        result.insert(result.begin() + at, block);
        present.insert(block.id);
    }
}

QString childKey(const Line& line)
{
    // The line must have a reference. The kind is part of the key so that a file and a link with
    // equal ids stay distinct.
    return PageBlock::rawValue(line.kind) + QLatin1Char(':') + Text::lowercased(*line.ref);
}

} // namespace

QDateTime currentTime()
{
    return QDateTime::currentDateTimeUtc();
}

// Brings the fields into one shape per kind: style and marks survive only on text, and done only
// on a subtask. Reference and text are kept as passed.
Line::Line(QString block, PageBlock::Kind kind, std::optional<PageBlock::Style> style, std::optional<QString> ref,
    QString text, const std::vector<PageMark>& marks, bool done)
    : block(std::move(block))
    , kind(kind)
    , style(kind == Kind::text ? style : std::nullopt)
    , ref(std::move(ref))
    , text(std::move(text))
    , marks(kind == Kind::text ? normalizedOrEmpty(marks) : std::vector<PageMark>())
    , done(kind == Kind::subtask && done)
{
}

Line Line::textLine(QString text, std::optional<PageBlock::Style> style, const std::vector<PageMark>& marks,
    QString block)
{
    return Line(std::move(block), Kind::text, style, std::nullopt, std::move(text), marks, false);
}

Line Line::subtask(QString title, QString ref, bool done, QString block)
{
    return Line(std::move(block), Kind::subtask, std::nullopt, std::move(ref), std::move(title), {}, done);
}

bool Line::isObject() const
{
    // A subtask is left out because its title is text that a caret can move through.
    return kind == Kind::divider || kind == Kind::file || kind == Kind::link || kind == Kind::note;
}

Lines lines(const std::vector<PageBlock>& blocks, const PageChildren& children, const QHash<QString, QString>& titles)
{
    Lines out;
    for (const PageDrawn& row : PageText::draw(blocks, children)) {
        if (const auto* text = std::get_if<PageDrawn::Text>(&row.row)) {
            addTextLines(text->block, out);
        } else if (const auto* divider = std::get_if<PageDrawn::Divider>(&row.row)) {
            out.emplace_back(divider->block, Kind::divider, std::nullopt, std::nullopt, QString(),
                std::vector<PageMark>(), false);
        } else if (const auto* child = std::get_if<PageDrawn::Child>(&row.row)) {
            addChildLine(*child, titles, out);
        }
    }
    return out;
}

std::vector<PageBlock> blocks(const Lines& lines, const std::vector<PageBlock>& keeping, const QSet<QString>& drawn,
    const std::function<QDateTime()>& now)
{
    std::vector<PageBlock> result = blocksOfLines(lines, now);
    // Has to run on the finished list, because it searches that list for the predecessors of
    // missing blocks.
    keepMissing(keeping, drawn, result);
    return result;
}

std::vector<RemovedRow> removedRows(const Lines& from, const Lines& to)
{
    QSet<QString> remaining;
    for (const Line& line : to) {
        if (line.ref) {
            remaining.insert(childKey(line));
        }
    }
    std::vector<RemovedRow> out;
    QSet<QString> reported;
    for (const Line& line : from) {
        // The constructor does not clear the reference of a text line, so the kind is tested too.
        if (!line.ref || line.kind == Kind::text) {
            continue;
        }
        const QString key = childKey(line);
        // A child placed on two lines is reported once, with the spelling of its first line.
        if (!remaining.contains(key) && !reported.contains(key)) {
            reported.insert(key);
            out.push_back({line.kind, *line.ref});
        }
    }
    return out;
}

std::vector<Line> newSubtasks(const Lines& from, const Lines& to)
{
    QSet<QString> known;
    for (const Line& line : from) {
        if (line.kind == Kind::subtask && line.ref) {
            known.insert(Text::lowercased(*line.ref));
        }
    }
    std::vector<Line> out;
    for (const Line& line : to) {
        // A subtask without a reference is looked up as an empty string. New lines are not added
        // to the known set, so two lines with the same new reference are both returned.
        if (line.kind == Kind::subtask && !known.contains(Text::lowercased(line.ref.value_or(QString())))) {
            out.push_back(line);
        }
    }
    return out;
}

std::optional<Caret> caret(const QString& block, qsizetype offset, const Lines& lines)
{
    const std::optional<qsizetype> first = firstLine(block, lines);
    if (!first) {
        return std::nullopt;
    }
    qsizetype i = *first;
    qsizetype rest = offset;
    // With lines "ab" and "cd", block offset 3 is past the first length of 2, so 2 + 1 is
    // subtracted and the caret is {1, 0}. Offset 2 is not past it and stays at the end of the
    // first line.
    while (i + 1 < qsizetype(lines.size()) && lines[i + 1].block == block && rest > lines[i].length()) {
        rest -= lines[i].length() + 1;
        ++i;
    }
    return Caret{i, std::clamp<qsizetype>(rest, 0, lines[i].length())};
}

std::optional<BlockOffset> offset(const Caret& caret, const Lines& lines)
{
    if (caret.line < 0 || caret.line >= qsizetype(lines.size())) {
        return std::nullopt;
    }
    const QString& block = lines[caret.line].block;
    // Adds back the length of each earlier line of the block plus its line break: {1, 1} in "ab",
    // "cd" gives 1 + 2 + 1 = 4.
    qsizetype total = caret.offset;
    for (qsizetype i = caret.line - 1; i >= 0 && lines[i].block == block; --i) {
        total += lines[i].length() + 1;
    }
    return BlockOffset{block, total};
}

Caret clamped(const Caret& caret, const Lines& lines)
{
    // Without lines there is no upper bound to clamp to, so the default caret is returned.
    if (lines.empty()) {
        return {};
    }
    const qsizetype line = std::clamp<qsizetype>(caret.line, 0, qsizetype(lines.size()) - 1);
    // The text view shows an object as one character: its caret stands
    // before it or after it.
    const qsizetype end = lines[line].isObject() ? std::max<qsizetype>(lines[line].length(), 1) : lines[line].length();
    return {line, std::clamp<qsizetype>(caret.offset, 0, end)};
}

} // namespace tf::PageKeys
