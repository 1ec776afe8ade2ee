/*
 * Works out what return, backspace and delete do to a page held as a flat list of lines, where
 * neighbouring lines with one block id form a block. `press` clamps the caret, drops the stored
 * shortcut for every key but backspace and hands over to one handler per key, which answers plain
 * or a change with a whole new state. Handlers work on copies and draw new ids from `newID`.
 * `plainly` stands apart: it makes the literal edit of a key, with no shorthand applied.
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/Text.h"
#include "core/pages/PageText.h"

#include <QTextBoundaryFinder>

namespace tf::PageKeys {

namespace {

using Kind = PageBlock::Kind;

// Selection and shortcut are copied along; the handlers get here only once both are empty, so
// neither outlives an edit.
State withCaret(const State& state, Lines lines, Caret caret)
{
    State out = state;
    out.lines = std::move(lines);
    out.caret = caret;
    return out;
}

State selecting(const State& state, const QString& block)
{
    State out = state;
    out.selected = block;
    return out;
}

Lines inserting(const Lines& lines, qsizetype index, const Line& line)
{
    Lines out = lines;
    out.insert(out.begin() + index, line);
    return out;
}

// The lines with `index - 1` and `index` joined into one.
Lines joiningWithAbove(const Lines& lines, qsizetype index)
{
    // Needs an index from 1 up to the last line; callers check this first.
    Lines out = lines;
    out[index - 1] = joined(lines[index - 1], lines[index]);
    out.erase(out.begin() + index);
    return out;
}

// The UTF-16 range of the character (grapheme cluster) holding this unit.
std::pair<qsizetype, qsizetype> characterAround(const QString& text, qsizetype unit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(unit);
    // A unit inside a cluster moves back to its start: with a surrogate pair in units 1 and 2,
    // unit 2 gives {1, 3}.
    qsizetype start = unit;
    if (!finder.isAtBoundary()) {
        start = finder.toPreviousBoundary();
    }
    finder.setPosition(unit);
    const qsizetype end = finder.toNextBoundary();
    return {start < 0 ? 0 : start, end < 0 ? text.size() : end};
}

// A line of a list or another style loses it and, unless it opens its
// block, leaves the block; the rest of the block keeps its style.
State unstyling(const State& state, qsizetype j, const NewID& newID)
{
    Line line = state.lines[j];
    line.style.reset();
    if (!startsBlock(state.lines, j)) {
        line.block = newID();
    }
    return withCaret(state, replacingLine(j, state.lines, {line}, true, newID), {j, 0});
}

Outcome returnOnHeading(const State& state, qsizetype j, qsizetype o, const NewID& newID)
{
    const Line& line = state.lines[j];
    // The heading moves down whole and takes the caret along. An empty heading is split below
    // instead and keeps its place.
    if (o == 0 && !line.text.isEmpty()) {
        return Outcome::change(withCaret(state, inserting(state.lines, j, emptyPlainLine(newID())), {j + 1, 0}));
    }
    auto [first, second] = split(line, o);
    // Drawn first, even when no lines follow, so the plain line gets the second id.
    const QString tailBlock = newID();
    qsizetype end = j + 1;
    Lines tail;
    // Later lines of the block cannot keep its id with a plain line in between: "Title" cut at 2
    // above "more" gives heading "Ti", plain "tle" and heading "more" in its own block.
    while (end < qsizetype(state.lines.size()) && state.lines[end].block == line.block
        && state.lines[end].kind == Kind::text) {
        tail.push_back(state.lines[end]);
        tail.back().block = tailBlock;
        ++end;
    }
    second.block = newID();
    second.style.reset();
    Lines out(state.lines.begin(), state.lines.begin() + j);
    out.push_back(first);
    out.push_back(second);
    out.insert(out.end(), tail.begin(), tail.end());
    out.insert(out.end(), state.lines.begin() + end, state.lines.end());
    return Outcome::change(withCaret(state, out, {j + 1, 0}));
}

// Shorthand is tried first, with the caret at the end of an unstyled or list line. Then an empty
// list line leaves its list, and a style that is no list goes to `returnOnHeading`. The rest is
// plain.
Outcome returnOnText(const State& state, const NewID& newID)
{
    const qsizetype j = state.caret.line;
    const qsizetype o = state.caret.offset;
    const Line& line = state.lines[j];
    const bool atEnd = o == line.length();
    if (!line.style && !atEnd) {
        return Outcome::plain();
    }
    const bool listAtEnd = line.style && atEnd && PageBlock::isList(*line.style);
    if (!line.style || listAtEnd) {
        // Taken before any change, so that a backspace right after the return gives back the typed
        // text.
        const Undo before{state.lines, state.caret};
        if (const std::optional<PageText::SubtaskLine> item = PageText::subtaskLine(line.text)) {
            const QString ref = newID();
            const QString block = newID();
            const QString nextRef = newID();
            const QString nextBlock = newID();
            // "[ ] buy" becomes the subtask "buy" with an empty one below for the caret. Drawing
            // the ids into variables first fixes their order.
            const Lines two{Line::subtask(item->title, ref, item->completed, block),
                Line::subtask(QString(), nextRef, false, nextBlock)};
            State out = withCaret(state, replacingLine(j, state.lines, two, false, newID), {j + 1, 0});
            out.shortcut = before;
            return Outcome::change(out);
        }
        const auto boxOnly = [](const QString& text) {
            const std::optional<PageText::SubtaskPrefix> prefix = PageText::subtaskPrefix(text);
            return prefix && Text::trimmed(prefix->title).isEmpty();
        };
        // The added space lets a bare "[ ]" count too. The line is emptied but keeps its style and
        // block, and no undo is stored.
        if (boxOnly(line.text) || boxOnly(line.text + QLatin1Char(' '))) {
            Lines out = state.lines;
            out[j].text.clear();
            out[j].marks.clear();
            return Outcome::change(withCaret(state, out, {j, 0}));
        }
        if (const std::optional<QString> address = PageText::linkLine(line.text)) {
            const QString ref = newID();
            const QString block = newID();
            // The link line has no text; its address leaves beside the state, keyed by the same
            // ref.
            const Line link(block, Kind::link, std::nullopt, ref, QString(), {}, false);
            auto [placed, at] = placing(link, j, state.lines, newID);
            State out = withCaret(state, placed, {at, 0});
            out.shortcut = before;
            return Outcome::change(out, {{ref, *address}});
        }
    }
    if (line.style && PageBlock::isList(*line.style) && line.text.isEmpty()) {
        return Outcome::change(unstyling(state, j, newID));
    }
    if (line.style && !PageBlock::isList(*line.style)) {
        return returnOnHeading(state, j, o, newID);
    }
    return Outcome::plain();
}

Outcome returnOnSubtask(const State& state, const NewID& newID)
{
    const qsizetype j = state.caret.line;
    const Line& line = state.lines[j];
    if (Text::trimmed(line.text).isEmpty()) {
        return Outcome::change(std::apply(
            [&](Lines lines, Caret caret) { return withCaret(state, std::move(lines), caret); },
            plainLine(j, state.lines, newID)));
    }
    const qsizetype o = cutOffset(line.text, state.caret.offset);
    // The empty subtask goes above, so the existing one keeps its ref, its tick and the caret.
    if (o == 0) {
        const QString ref = newID();
        const QString block = newID();
        const Lines out = inserting(state.lines, j, Line::subtask(QString(), ref, false, block));
        return Outcome::change(withCaret(state, out, {j + 1, 0}));
    }
    Lines out = state.lines;
    QString after = line.text.mid(o);
    QString title;
    // With only spaces behind the caret the line stays whole and the new title is empty. Otherwise
    // "buy  milk" cut at 3 leaves "buy" and, past the two spaces, "milk". The new subtask starts
    // unticked.
    if (!Text::trimmed(after).isEmpty()) {
        out[j].text = line.text.left(o);
        qsizetype spaces = 0;
        while (spaces < after.size() && after[spaces] == QLatin1Char(' ')) {
            ++spaces;
        }
        title = after.mid(spaces);
    }
    const QString ref = newID();
    const QString block = newID();
    out = inserting(out, j + 1, Line::subtask(title, ref, false, block));
    return Outcome::change(withCaret(state, out, {j + 1, 0}));
}

Outcome returnOnObject(const State& state, const NewID& newID)
{
    const qsizetype j = state.caret.line;
    if (state.caret.offset != 0) {
        return Outcome::change(withCaret(state, inserting(state.lines, j + 1, emptyPlainLine(newID())), {j + 1, 0}));
    }
    return Outcome::change(lineAbove(state.lines[j].block, state, newID));
}

Outcome returning(const State& state, const NewID& newID)
{
    const Line& line = state.lines[state.caret.line];
    if (line.kind == Kind::text) {
        return returnOnText(state, newID);
    }
    if (line.kind == Kind::subtask) {
        return returnOnSubtask(state, newID);
    }
    return returnOnObject(state, newID);
}

// Backspace and delete on an object: the selection goes, else the caret's
// object line is selected.
std::optional<Outcome> onObject(const State& state, const NewID& newID)
{
    // The selection wins over the caret, which may stand on another line. An empty answer tells
    // the caller to go on with its own rules.
    if (state.selected) {
        return Outcome::change(removingBlock(*state.selected, state, newID));
    }
    const Line& line = state.lines[state.caret.line];
    if (line.isObject()) {
        return Outcome::change(selecting(state, line.block));
    }
    return std::nullopt;
}

Outcome backspacing(const State& state, const NewID& newID)
{
    // Undoing a conversion comes first, even before a selection. The fresh state carries neither,
    // and the caret is clamped because the stored one may lie past the stored text.
    if (state.shortcut) {
        State out;
        out.lines = state.shortcut->lines;
        out.caret = clamped(state.shortcut->caret, out.lines);
        return Outcome::change(out);
    }
    if (std::optional<Outcome> object = onObject(state, newID)) {
        return *object;
    }
    const qsizetype j = state.caret.line;
    const Line& line = state.lines[j];
    if (state.caret.offset != 0) {
        return Outcome::plain();
    }
    // At the start of a line its kind or style goes first; only a plain line is joined to the one
    // above.
    if (line.kind == Kind::subtask) {
        auto [lines, caret] = plainLine(j, state.lines, newID);
        return Outcome::change(withCaret(state, lines, caret));
    }
    if (line.style) {
        return Outcome::change(unstyling(state, j, newID));
    }
    if (j == 0) {
        return Outcome::change(state);
    }
    if (state.lines[j - 1].isObject()) {
        return Outcome::change(selecting(state, state.lines[j - 1].block));
    }
    // Measured before the join, this is where the texts meet: "task" and "more" give offset 4.
    const qsizetype length = state.lines[j - 1].length();
    return Outcome::change(withCaret(state, joiningWithAbove(state.lines, j), {j - 1, length}));
}

Outcome deletingForward(const State& state, const NewID& newID)
{
    if (std::optional<Outcome> object = onObject(state, newID)) {
        return *object;
    }
    const qsizetype j = state.caret.line;
    const Line& line = state.lines[j];
    if (state.caret.offset != line.length()) {
        return Outcome::plain();
    }
    if (j + 1 == qsizetype(state.lines.size())) {
        return Outcome::change(state);
    }
    const Line& next = state.lines[j + 1];
    if (next.isObject()) {
        return Outcome::change(selecting(state, next.block));
    }
    // The block of the removed line may have parted two others: "x" in block a, a subtask "t" and
    // "y" in block b become "xt" and "y", both in a.
    const Lines out = closingGap(j + 1, joiningWithAbove(state.lines, j + 1), next);
    return Outcome::change(withCaret(state, out, state.caret));
}

} // namespace

Outcome press(const Key& key, const State& state, const NewID& newID)
{
    // The handlers index the caret's line, so they need at least one.
    if (state.lines.empty()) {
        return Outcome::plain();
    }
    State passed = state;
    passed.caret = clamped(state.caret, state.lines);
    switch (key.type) {
    case Key::Type::type:
    case Key::Type::paste:
        passed.selected.reset();
        passed.shortcut.reset();
        return key.type == Key::Type::type ? typing(key.text, passed, newID) : pasting(key.text, passed, newID);
    case Key::Type::returnKey:
        if (state.selected) {
            return Outcome::change(lineAbove(*state.selected, state, newID));
        }
        passed.shortcut.reset();
        return returning(passed, newID);
    case Key::Type::backspace:
        return backspacing(passed, newID);
    case Key::Type::deleteKey:
        passed.shortcut.reset();
        return deletingForward(passed, newID);
    }
    return Outcome::plain();
}

State lineAbove(const QString& block, const State& state, const NewID& newID)
{
    State out = state;
    out.selected.reset();
    out.shortcut.reset();
    const std::optional<qsizetype> first = firstLine(block, state.lines);
    if (!first) {
        return out;
    }
    const qsizetype i = *first;
    // Plain text above takes the new line into its own block and no id is drawn; under a heading
    // or at the top of the page it opens a new block.
    const bool continuesAbove = i > 0 && isPlainText(state.lines[i - 1]);
    const QString id = continuesAbove ? state.lines[i - 1].block : newID();
    out.lines = inserting(state.lines, i, emptyPlainLine(id));
    out.caret = {i, 0};
    return out;
}

State plainly(const Key& key, const State& state)
{
    State out;
    out.lines = state.lines;
    out.caret = clamped(state.caret, state.lines);
    if (out.lines.empty()) {
        return out;
    }
    const qsizetype j = out.caret.line;
    // A copy, since the entry it came from is overwritten below.
    const Line line = out.lines[j];
    const qsizetype o = cutOffset(line.text, out.caret.offset);
    const bool last = j + 1 == qsizetype(out.lines.size());
    switch (key.type) {
    case Key::Type::type:
    case Key::Type::paste:
        out.lines[j] = replacingCharacters(line, o, 0, key.text);
        out.caret.offset = o + key.text.size();
        break;
    case Key::Type::returnKey: {
        auto [first, second] = split(line, o);
        out.lines[j] = first;
        out.lines.insert(out.lines.begin() + j + 1, second);
        out.caret = {j + 1, 0};
        break;
    }
    case Key::Type::backspace:
        // The unit before the caret may be the second half of a pair, so the whole character
        // around it goes and the caret moves to its start.
        if (out.caret.offset > 0) {
            const auto [start, end] = characterAround(line.text, out.caret.offset - 1);
            out.lines[j] = replacingCharacters(line, start, end - start, QString());
            out.caret.offset = start;
        } else if (j > 0) {
            const qsizetype length = out.lines[j - 1].length();
            out.lines = joiningWithAbove(out.lines, j);
            out.caret = {j - 1, length};
        }
        break;
    case Key::Type::deleteKey:
        if (out.caret.offset < line.length()) {
            const auto [start, end] = characterAround(line.text, out.caret.offset);
            out.lines[j] = replacingCharacters(line, start, end - start, QString());
        } else if (!last) {
            out.lines = joiningWithAbove(out.lines, j + 1);
        }
        break;
    }
    return out;
}

} // namespace tf::PageKeys
