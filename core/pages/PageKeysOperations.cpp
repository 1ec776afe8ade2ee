/*
 * Provides the editing steps on line lists: cutting and joining lines, replacing one, and removing
 * a block. They work on copies and return the result, leaving the input lines as they were.
 * Adjacent lines with the same id form one block, so a step that splits such a run gives the lower
 * part a new id, and one that closes a gap may give two runs the same id. Text is cut at UTF-16
 * offsets and marks at scalar offsets, with cutOffset and scalarOffset linking the two.
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/Text.h"
#include "core/pages/PageOffsets.h"

#include <algorithm>

namespace tf::PageKeys {

namespace {

using Kind = PageBlock::Kind;

// The index just past the rest of the block after line `index`.
qsizetype endOfBlock(const Lines& lines, qsizetype index)
{
    // The index must be that of an existing line, because its id is read as soon as there is a
    // line after it.
    qsizetype end = index + 1;
    while (end < qsizetype(lines.size()) && lines[end].block == lines[index].block) {
        ++end;
    }
    return end;
}

Lines withBlock(Lines lines, const QString& block)
{
    for (Line& line : lines) {
        line.block = block;
    }
    return lines;
}

// Lines [index, end) replaced by the new lines.
Lines replacingRange(const Lines& lines, qsizetype index, qsizetype end, const Lines& newLines)
{
    Lines out(lines.begin(), lines.begin() + index);
    out.insert(out.end(), newLines.begin(), newLines.end());
    out.insert(out.end(), lines.begin() + end, lines.end());
    return out;
}

} // namespace

bool isPlainText(const Line& line)
{
    return line.kind == Kind::text && !line.style;
}

Line emptyPlainLine(const QString& block)
{
    return Line::textLine(QString(), std::nullopt, {}, block);
}

std::optional<qsizetype> firstLine(const QString& block, const Lines& lines)
{
    const auto first = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.block == block; });
    if (first == lines.end()) {
        return std::nullopt;
    }
    return first - lines.begin();
}

qsizetype cutOffset(const QString& text, qsizetype offset)
{
    const qsizetype o = std::clamp<qsizetype>(offset, 0, text.size());
    // Keeps a surrogate pair whole: offset 1 in an emoji followed by "x" becomes 0. The size check
    // comes before the read at that offset.
    if (o > 0 && o < text.size() && text[o].isLowSurrogate() && text[o - 1].isHighSurrogate()) {
        return o - 1;
    }
    return o;
}

std::int64_t scalarOffset(const QString& text, qsizetype offset)
{
    return Text::scalarCount(QStringView(text).left(cutOffset(text, offset)));
}

bool startsBlock(const Lines& lines, qsizetype index)
{
    // Index 0 is answered first, so the line before it is not read.
    return index == 0 || lines[index - 1].block != lines[index].block;
}

std::pair<Line, Line> split(const Line& line, qsizetype offset)
{
    const qsizetype o = cutOffset(line.text, offset);
    const std::int64_t m = scalarOffset(line.text, o);
    std::vector<PageMark> before;
    std::vector<PageMark> after;
    for (const PageMark& mark : line.marks) {
        // Splitting "hello" with bold 0-5 at 2 gives bold 0-2 on "he" and 0-3 on "llo". A mark
        // that ends or starts exactly at the cut goes to one side, so no empty mark arises.
        if (mark.start < m) {
            before.emplace_back(mark.name, mark.start, std::min(mark.end, m));
        }
        if (mark.end > m) {
            after.emplace_back(mark.name, std::max<std::int64_t>(mark.start - m, 0), mark.end - m);
        }
    }
    Line first = line;
    first.text = line.text.left(o);
    first.marks = PageMark::normalized(before).value_or(std::vector<PageMark>());
    // Both halves keep the block id and reference, but the second is not done even if the line
    // was.
    Line second(line.block, line.kind, line.style, line.ref, line.text.mid(o), after, false);
    return {first, second};
}

Line joined(const Line& first, const Line& second)
{
    Line out = first;
    out.text = first.text + second.text;
    // Block, kind, style, reference and done come from the first line. Unless both lines are text,
    // the marks of the second are dropped, so a subtask title can take in text without gaining
    // marks.
    if (first.kind == Kind::text && second.kind == Kind::text) {
        const std::int64_t shift = Text::scalarCount(first.text);
        std::vector<PageMark> marks = first.marks;
        for (const PageMark& m : second.marks) {
            marks.emplace_back(m.name, PageOffsets::add(m.start, shift), PageOffsets::add(m.end, shift));
        }
        out.marks = PageMark::normalized(marks).value_or(std::vector<PageMark>());
    }
    return out;
}

Line replacingCharacters(const Line& line, qsizetype location, qsizetype length, const QString& replacement)
{
    const qsizetype start = cutOffset(line.text, location);
    // Both ends avoid splitting a surrogate pair, so replacing one unit at offset 1 of an emoji
    // replaces the whole emoji. A negative length counts as 0.
    const qsizetype end = std::max(start, cutOffset(line.text, location + std::max<qsizetype>(length, 0)));
    Line out = line;
    out.text = line.text.left(start) + replacement + line.text.mid(end);
    out.marks = PageMark::normalized(PageMark::carried(line.marks, line.text, out.text))
                    .value_or(std::vector<PageMark>());
    return out;
}

Lines replacingLine(qsizetype index, const Lines& lines, const Lines& newLines, bool inheriting, const NewID& newID)
{
    const QString b = lines[index].block;
    const qsizetype end = endOfBlock(lines, index);
    const Lines tail(lines.begin() + index + 1, lines.begin() + end);
    Lines replacement = newLines;
    // If the line opens its block, the rest of the block keeps the id, unless the first new line
    // inherits it. If it sits further down, the lines above keep the id and the rest gets a new
    // one, whatever the inheriting flag says.
    QString tailBlock = b;
    if (!startsBlock(lines, index)) {
        tailBlock = newID();
    } else if (inheriting && !replacement.empty()) {
        replacement.front().block = b;
        tailBlock = newID();
    }
    const Lines movedTail = withBlock(tail, tailBlock);
    replacement.insert(replacement.end(), movedTail.begin(), movedTail.end());
    return replacingRange(lines, index, end, replacement);
}

// Turns the line into unstyled text and drops its marks, reference and done state. It joins the
// block of the plain line above, else the one below, else gets a new id.
std::pair<Lines, Caret> plainLine(qsizetype index, const Lines& lines, const NewID& newID)
{
    const bool above = index > 0 && isPlainText(lines[index - 1]);
    const bool below = index + 1 < qsizetype(lines.size()) && isPlainText(lines[index + 1]);
    QString block;
    if (above) {
        block = lines[index - 1].block;
    } else if (below) {
        block = lines[index + 1].block;
    } else {
        block = newID();
    }
    Lines out = lines;
    out[index] = emptyPlainLine(block);
    out[index].text = lines[index].text;
    // Between two different plain blocks the line links them, so the lower block takes the upper
    // id as well: ids a, x, b, b become a, a, a, a.
    if (above && below && lines[index - 1].block != lines[index + 1].block) {
        const QString lower = lines[index + 1].block;
        for (qsizetype i = index + 1; i < qsizetype(out.size()); ++i) {
            if (out[i].block == lower) {
                out[i].block = block;
            }
        }
    }
    return {out, Caret{index, 0}};
}

std::pair<Lines, qsizetype> placing(const Line& line, qsizetype index, const Lines& lines, const NewID& newID)
{
    const QString b = lines[index].block;
    // If the block goes on with a text line, that line serves as the place below the new one.
    // Otherwise an empty plain line is inserted, so the returned index refers to an existing line.
    const bool nextContinues = index + 1 < qsizetype(lines.size()) && lines[index + 1].block == b
        && lines[index + 1].kind == Kind::text;
    const qsizetype end = endOfBlock(lines, index);
    Lines tail(lines.begin() + index + 1, lines.begin() + end);
    // Lines above still hold the old id, so the rest below needs another one to stay a separate
    // block.
    if (!startsBlock(lines, index)) {
        tail = withBlock(tail, newID());
    }
    Lines replacement{line};
    replacement.insert(replacement.end(), tail.begin(), tail.end());
    Lines out = replacingRange(lines, index, end, replacement);
    if (!nextContinues) {
        out.insert(out.begin() + index + 1, emptyPlainLine(newID()));
    }
    return {out, index + 1};
}

Lines closingGap(qsizetype index, const Lines& lines, const Line& removed)
{
    // The index is where the removed line stood, counted in the list without it. At either end
    // there are no two neighbours to join, and removing text does not join them.
    if (removed.kind == Kind::text || index <= 0 || index >= qsizetype(lines.size())) {
        return lines;
    }
    const Line& upper = lines[index - 1];
    const Line& lower = lines[index];
    if (upper.kind != Kind::text || lower.kind != Kind::text || upper.block == lower.block) {
        return lines;
    }
    Lines out = lines;
    const QString from = lower.block;
    // The whole lower block takes the id and style of the upper one: "hello" in a and "world" in b
    // become two lines of a once the divider between them is gone.
    for (qsizetype i = index; i < qsizetype(out.size()); ++i) {
        if (out[i].block == from) {
            out[i].block = upper.block;
            out[i].style = upper.style;
        }
    }
    return out;
}

State removingBlock(const QString& block, const State& state, const NewID& newID)
{
    State out = state;
    // The selection is cleared even when the block is not found.
    out.selected.reset();
    const std::optional<qsizetype> first = firstLine(block, state.lines);
    if (!first) {
        return out;
    }
    const qsizetype i = *first;
    const Line removed = state.lines[i];
    Lines kept;
    for (const Line& line : state.lines) {
        if (line.block != block) {
            kept.push_back(line);
        }
    }
    const qsizetype count = qsizetype(state.lines.size() - kept.size());
    // No line before the block's first one was dropped, so the same index marks the gap in the
    // kept lines.
    out.lines = closingGap(i, kept, removed);
    if (i < state.caret.line) {
        out.caret.line = state.caret.line - count;
    } else if (i == state.caret.line) {
        out.caret = {std::min<qsizetype>(i, std::max<qsizetype>(qsizetype(out.lines.size()) - 1, 0)), 0};
    }
    // The page keeps at least one line. This comes before the clamping, so the caret has a line to
    // stand on.
    if (out.lines.empty()) {
        out.lines.push_back(emptyPlainLine(newID()));
    }
    out.caret = clamped(out.caret, out.lines);
    return out;
}

} // namespace tf::PageKeys
