/*
 * Deletes a range that touches at least one line that is not text; a range wholly in text lines is
 * left to the text view as plain. The lines from first to last are replaced by what survives of
 * the two ends, and lines strictly between them vanish. Offsets on an object line mean before it
 * (0) or after it (1 or more).
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/UUIDv7.h"

#include <algorithm>

namespace tf::PageKeys {

namespace {

using Kind = PageBlock::Kind;

// What stays of the range's first line when everything from `p` on goes.
std::optional<Line> head(const Line& line, qsizetype p)
{
    if (line.isObject()) {
        return p >= 1 ? std::optional<Line>(line) : std::nullopt;
    }
    // A subtask cut from its very start goes as a whole, whereas a text line cut there stays as an
    // empty line.
    if (line.kind == Kind::subtask && p == 0) {
        return std::nullopt;
    }
    const qsizetype u = std::clamp<qsizetype>(p, 0, line.length());
    return replacingCharacters(line, u, line.length() - u, QString());
}

// What replaces the range. The caret is provisional and may point past the last line until
// deleting clamps it.
struct Kept {
    Lines lines;
    Caret caret;
};

std::optional<Kept> withinOneLine(const Line& line, qsizetype a, qsizetype p, qsizetype q)
{
    if (line.isObject()) {
        // The range must span the object from before to after; the empty line list then tells
        // deleting to close the gap.
        if (p == 0 && q >= 1) {
            return Kept{{}, {a, 0}};
        }
        return std::nullopt;
    }
    const qsizetype u = std::clamp<qsizetype>(p, 0, line.length());
    // An end beyond the text is cut back: "abc" from 1 to 9 leaves "a". An empty range gives
    // nullopt.
    const qsizetype v = std::min(line.length(), q);
    if (v <= u) {
        return std::nullopt;
    }
    return Kept{{replacingCharacters(line, u, v - u, QString())}, {a, p}};
}

Kept acrossLines(const Line& first, const Line& last, qsizetype a, qsizetype p, qsizetype q)
{
    const std::optional<Line> start = head(first, p);
    const std::optional<Line> end = remainder(last, q);
    Kept kept;
    // Only a text line is merged into the line before it. A subtask or object at the end keeps its
    // own line.
    if (start && end && !start->isObject() && end->kind == Kind::text) {
        kept.lines.push_back(joined(*start, *end));
    } else {
        for (const std::optional<Line>& line : {start, end}) {
            if (line) {
                kept.lines.push_back(*line);
            }
        }
    }
    if (!start) {
        kept.caret = {a, 0};
    } else if (start->isObject()) {
        kept.caret = {a + 1, 0};
    } else {
        kept.caret = {a, start->length()};
    }
    return kept;
}

} // namespace

std::optional<Line> remainder(const Line& line, qsizetype offset)
{
    if (line.isObject()) {
        return offset == 0 ? std::optional<Line>(line) : std::nullopt;
    }
    // A subtask whose title is wholly covered disappears; the test for offset > 0 keeps an
    // untitled one when the range stops right before it.
    if (line.kind == Kind::subtask && offset > 0 && offset >= line.length()) {
        return std::nullopt;
    }
    return replacingCharacters(line, 0, std::min(offset, line.length()), QString());
}

Outcome deleting(const Caret& from, const Caret& to, const State& state, const std::function<QDateTime()>& now)
{
    const qsizetype a = from.line;
    const qsizetype b = to.line;
    const qsizetype count = qsizetype(state.lines.size());
    if (count == 0 || b < a || b >= count || a < 0) {
        return Outcome::plain();
    }
    const auto begin = state.lines.begin() + a;
    const auto end = state.lines.begin() + b + 1;
    // Subtasks count here too, not only the kinds isObject accepts.
    const auto firstObject = std::find_if(begin, end, [](const Line& l) { return l.kind != Kind::text; });
    if (firstObject == end) {
        return Outcome::plain();
    }
    std::optional<Kept> kept;
    if (a == b) {
        kept = withinOneLine(state.lines[a], a, from.offset, to.offset);
    } else {
        kept = acrossLines(state.lines[a], state.lines[b], a, from.offset, to.offset);
    }
    if (!kept) {
        return Outcome::plain();
    }
    Lines lines(state.lines.begin(), begin);
    lines.insert(lines.end(), kept->lines.begin(), kept->lines.end());
    lines.insert(lines.end(), end, state.lines.end());
    if (kept->lines.empty()) {
        lines = closingGap(a, lines, *firstObject);
    }
    if (lines.empty()) {
        lines.push_back(emptyPlainLine(UUIDv7::generate(now())));
    }
    // A fresh state, so an earlier selection and a pending shortcut undo are dropped.
    State out;
    out.lines = std::move(lines);
    out.caret = clamped(kept->caret, out.lines);
    return Outcome::change(std::move(out));
}

} // namespace tf::PageKeys
