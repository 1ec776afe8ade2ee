/*
 * Turns shorthand into page structure as it is typed or pasted: checklist and style prefixes on a
 * space, a divider on the third hyphen, inline marks on a closing asterisk or backtick, a link
 * from a pasted address. `typing` picks a helper by the typed text, which is not yet in the state;
 * what matches nothing is answered as plain. Conversions end in `converted`, which stores the
 * literal edit as the shortcut for a following backspace. Both entry points need a caret on an
 * existing line.
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/Text.h"
#include "core/pages/PageMatching.h"
#include "core/pages/PageText.h"

#include <QRegularExpression>

namespace tf::PageKeys {

namespace {

using Kind = PageBlock::Kind;
using Name = PageMark::Name;

struct Pattern {
    QRegularExpression re;
    Name name;
};

const std::vector<Pattern>& inlinePatterns()
{
    // The patterns are tied to the end of the text, so only the marker just typed can close. Bold
    // is tried before italic.
    static const std::vector<Pattern> patterns{
        {PageMatching::pattern(R"(\*\*([^*\n]+)\*\*$)"), Name::bold},
        {PageMatching::pattern(R"(\*([^*\s][^*\n]*)\*$)"), Name::italic},
        {PageMatching::pattern(R"(`([^`\n]+)`$)"), Name::code},
    };
    return patterns;
}

qsizetype markerLength(Name name)
{
    return name == Name::bold ? 2 : 1;
}

// The scalar just before the UTF-16 offset.
char32_t scalarBefore(const QString& text, qsizetype offset)
{
    const QChar last = text[offset - 1];
    if (last.isLowSurrogate() && offset >= 2 && text[offset - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(text[offset - 2], last);
    }
    return last.unicode();
}

// An italic opener right after a letter, a number or another asterisk is
// part of a word or of a bold marker, not an opener.
bool opensItalic(const QString& text, qsizetype location)
{
    if (location == 0) {
        return true;
    }
    // In "**x*" the italic pattern matches from the second asterisk; the one before it rules that
    // out, so unfinished bold does not turn italic.
    const char32_t before = scalarBefore(text, location);
    return before != U'*' && !QChar::isLetterOrNumber(before);
}

bool isListOrPlain(const Line& line)
{
    return line.kind == Kind::text && (!line.style || PageBlock::isList(*line.style));
}

// The caret's line, split at the caret.
struct AtCaret {
    qsizetype j = 0;
    // Refers into the state given to `atCaret`, which must outlive this.
    const Line& line;
    QString before;
    QString after;
};

AtCaret atCaret(const State& state)
{
    const qsizetype j = state.caret.line;
    const Line& line = state.lines[j];
    const qsizetype o = cutOffset(line.text, state.caret.offset);
    return AtCaret{j, line, line.text.left(o), line.text.mid(o)};
}

Outcome converted(State state, Lines lines, Caret caret, const State& literal, QMap<QString, QString> links = {})
{
    state.lines = std::move(lines);
    state.caret = caret;
    state.selected.reset();
    // The literal edit, not the state before the key: undoing a list made with "- " gives the
    // hyphen and its space.
    state.shortcut = Undo{literal.lines, literal.caret};
    return Outcome::change(std::move(state), std::move(links));
}

Outcome typingSpace(const AtCaret& at, const State& state, const State& literal, const NewID& newID)
{
    const QString c = at.before + QLatin1Char(' ');
    const std::optional<PageText::SubtaskPrefix> box
        = isChecklistPrefix(c) ? PageText::subtaskPrefix(c) : std::nullopt;
    if (at.line.kind == Kind::subtask) {
        if (!box) {
            return Outcome::plain();
        }
        Lines out = state.lines;
        out[at.j].text = at.after;
        // A ticked box ticks the subtask, but an empty one does not untick it. Ref and block stay.
        out[at.j].done = box->completed || at.line.done;
        return converted(state, out, {at.j, 0}, literal);
    }
    if (!isListOrPlain(at.line)) {
        return Outcome::plain();
    }
    if (box) {
        const QString ref = newID();
        const QString block = newID();
        const Line subtask = Line::subtask(at.after, ref, box->completed, block);
        return converted(state, replacingLine(at.j, state.lines, {subtask}, false, newID), {at.j, 0}, literal);
    }
    const std::optional<PageText::StylePrefix> prefix = PageText::stylePrefix(c);
    // The prefix must reach exactly to the caret; its length counts characters, so it is turned
    // into a text offset to compare. A style the line already has leaves the space as typed.
    if (!prefix || Text::offsetAfterCharacters(c, prefix->length) != c.size() || at.line.style == prefix->style) {
        return Outcome::plain();
    }
    const std::vector<PageMark> marks = PageMark::carried(at.line.marks, at.line.text, at.after);
    const Line styled = Line::textLine(at.after, prefix->style, marks, newID());
    return converted(state, replacingLine(at.j, state.lines, {styled}, true, newID), {at.j, 0}, literal);
}

Outcome typingDivider(const AtCaret& at, const State& state, const State& literal, const NewID& newID)
{
    // The typed hyphen must be the third, with nothing else on the line.
    if (!isListOrPlain(at.line) || at.before != u"--" || !at.after.isEmpty()) {
        return Outcome::plain();
    }
    const Line divider(newID(), Kind::divider, std::nullopt, std::nullopt, QString(), {}, false);
    auto [lines, line] = placing(divider, at.j, state.lines, newID);
    return converted(state, lines, {line, 0}, literal);
}

Outcome typingMarker(const QString& typed, const AtCaret& at, const State& state, const State& literal)
{
    if (at.line.kind != Kind::text) {
        return Outcome::plain();
    }
    const std::optional<InlineShortcut> found = inlineShortcut(at.before + typed);
    if (!found) {
        return Outcome::plain();
    }
    const QString& q = at.line.text;
    // Typing the last asterisk of "a **b**": the line still holds "a **b*", the match starts at 2
    // with inner length 1, so "b" is cut at 4. The text becomes "a b", the mark covers 2 to 3 and
    // the caret lands at 3.
    const QString inner = q.mid(found->location + markerLength(found->name), found->innerLength);
    const QString text = q.left(found->location) + inner + at.after;
    std::vector<PageMark> marks = PageMark::carried(at.line.marks, q, text);
    // Marks take scalar offsets, while the caret below stays in UTF-16 units.
    marks.emplace_back(found->name, scalarOffset(text, found->location),
        scalarOffset(text, found->location + found->innerLength));
    Lines out = state.lines;
    out[at.j] = Line::textLine(text, at.line.style, marks, at.line.block);
    return converted(state, out, {at.j, found->location + found->innerLength}, literal);
}

} // namespace

std::optional<InlineShortcut> inlineShortcut(const QString& text)
{
    // Positions found in this subject are used on `text` itself, so the two must match unit for
    // unit.
    const QString subject = PageMatching::matchable(text);
    for (const Pattern& p : inlinePatterns()) {
        const QRegularExpressionMatch match = p.re.match(subject);
        if (!match.hasMatch()) {
            continue;
        }
        if (p.name == Name::italic && !opensItalic(text, match.capturedStart())) {
            continue;
        }
        return InlineShortcut{p.name, match.capturedStart(), match.capturedLength(1)};
    }
    return std::nullopt;
}

bool isChecklistPrefix(const QString& text)
{
    // The added "x" must come back as the whole title, which shows that the prefix fills the text:
    // "[ ] " passes, while "[ ] a " leaves more than "x" and fails.
    const std::optional<PageText::SubtaskPrefix> prefix = PageText::subtaskPrefix(text + QLatin1Char('x'));
    return prefix && prefix->title == u"x";
}

Outcome typing(const QString& typed, const State& state, const NewID& newID)
{
    const State literal = plainly(Key::typed(typed), state);
    const AtCaret at = atCaret(state);
    if (typed == u" ") {
        return typingSpace(at, state, literal, newID);
    }
    if (typed == u"-") {
        return typingDivider(at, state, literal, newID);
    }
    if (typed == u"*" || typed == u"`") {
        return typingMarker(typed, at, state, literal);
    }
    return Outcome::plain();
}

Outcome pasting(const QString& pasted, const State& state, const NewID& newID)
{
    const AtCaret at = atCaret(state);
    // Only an empty text line takes a link; pasted into other text, an address stays text.
    if (at.line.kind != Kind::text || !at.line.text.isEmpty()) {
        return Outcome::plain();
    }
    const QString t = Text::trimmed(pasted);
    const std::u32string scalars = Text::scalars(t);
    if (std::any_of(scalars.begin(), scalars.end(), Text::isWhiteSpaceProperty)) {
        return Outcome::plain();
    }
    const std::optional<QString> address = PageText::linkLine(t);
    if (!address) {
        return Outcome::plain();
    }
    // Uses the untrimmed text, so undoing gives exactly what was pasted.
    const State literal = plainly(Key::pasted(pasted), state);
    const QString ref = newID();
    const QString block = newID();
    const Line link(block, Kind::link, std::nullopt, ref, QString(), {}, false);
    auto [lines, line] = placing(link, at.j, state.lines, newID);
    return converted(state, lines, {line, 0}, literal, {{ref, *address}});
}

} // namespace tf::PageKeys
