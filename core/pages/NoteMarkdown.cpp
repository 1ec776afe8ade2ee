/*
 * Splits a note into lines and turns them into display blocks in one pass from top to bottom.
 * blocks handles fences and blank lines itself, since they depend on neighbouring lines, and gives
 * every other line to readLineForm, whose text then goes through spans. Positions in a Line count
 * whole characters as Chars does, not UTF-16 units. toggle works on the source text instead and
 * changes a single mark in it.
 */
#include "core/pages/NoteMarkdown.h"

#include "core/pages/NoteMarkdownChars.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace tf::NoteMarkdown {

using NoteMarkdownChars::Chars;

namespace {

// Read in both directions by rawValue and kindFromRawValue. A new Kind needs an entry here and a
// larger array size, or its name comes out empty.
const std::array<std::pair<Kind, const char*>, 8> kindNames = {{
    {Kind::heading, "heading"},
    {Kind::check, "check"},
    {Kind::bullet, "bullet"},
    {Kind::number, "number"},
    {Kind::quote, "quote"},
    {Kind::code, "code"},
    {Kind::paragraph, "paragraph"},
    {Kind::blank, "blank"},
}};

struct Line {
    Chars chars;
    // Index of the first character after the leading spaces and tabs.
    qsizetype contentStart = 0;
    // In half levels: a tab adds 2 and a space 1, so a tab and three spaces make 5, which blocks
    // halves to 2.
    int indentWidth = 0;

    explicit Line(const QString& text) : chars(text)
    {
        while (chars.isOneOf(contentStart, u" \t")) {
            indentWidth += chars.is(contentStart, u'\t') ? 2 : 1;
            ++contentStart;
        }
    }
    bool contentEmpty() const { return contentStart >= chars.size(); }
    bool isFence() const { return chars.startsWith(contentStart, u"```"); }
};

// Cuts at line feeds and drops one carriage return at each line's end, so texts with Windows line
// ends give the same blocks.
QStringList cutLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

// Matches the content of a line that is neither fence nor blank against the
// line forms in order; `text` is what the block's spans are read from.
void readLineForm(const Line& line, Block& block, QString& text)
{
    const Chars& c = line.chars;
    const qsizetype s = line.contentStart;
    qsizetype hashes = 0;
    while (c.is(s + hashes, u'#')) {
        ++hashes;
    }
    // The space is required: "#tag" is no heading and falls through to the forms below.
    if (hashes > 0 && c.is(s + hashes, u' ') && c.noLineTerminator(s + hashes + 1)) {
        block.kind = Kind::heading;
        // Deeper headings are shown as level 3, so "##### a" has level 3 and the text "a".
        block.level = static_cast<int>(std::min<qsizetype>(hashes, 3));
        text = c.join(s + hashes + 1, c.size());
        return;
    }
    // Must come before the bullet form, which would also match "- [ ] a" and take the box as text.
    // A plus sign is no check bullet, so "+ [ ] a" ends up as a bullet with the text "[ ] a".
    if (c.isOneOf(s, u"-*") && c.is(s + 1, u' ') && c.is(s + 2, u'[') && c.isOneOf(s + 3, u" xX") && c.is(s + 4, u']')
        && c.is(s + 5, u' ') && c.noLineTerminator(s + 6)) {
        block.kind = Kind::check;
        block.checked = !c.is(s + 3, u' ');
        text = c.join(s + 6, c.size());
        return;
    }
    if (c.isOneOf(s, u"-*+") && c.is(s + 1, u' ') && c.noLineTerminator(s + 2)) {
        block.kind = Kind::bullet;
        text = c.join(s + 2, c.size());
        return;
    }
    qsizetype digits = 0;
    while (s + digits < c.size() && c.isDecimalDigit(s + digits)) {
        ++digits;
    }
    // "12. a" gives the number "12" and the text "a", and "3) b" works too. "1.5" has no space
    // after the dot and stays a paragraph.
    if (digits > 0 && c.isOneOf(s + digits, u".)") && c.is(s + digits + 1, u' ') && c.noLineTerminator(s + digits + 2)) {
        block.kind = Kind::number;
        block.number = c.join(s, s + digits);
        text = c.join(s + digits + 2, c.size());
        return;
    }
    if (c.is(s, u'>')) {
        // Drops at most one blank after the sign, so "> a" and ">a" both read "a" while a second
        // blank stays in the text.
        const qsizetype from = c.isOneOf(s + 1, u" \t") ? s + 2 : s + 1;
        if (c.noLineTerminator(from)) {
            block.kind = Kind::quote;
            text = c.join(from, c.size());
            return;
        }
    }
    // Whatever matched no form is kept whole, without its leading blanks.
    block.kind = Kind::paragraph;
    text = c.join(s, c.size());
}

} // namespace

QString rawValue(Kind kind)
{
    for (const auto& [k, name] : kindNames) {
        if (k == kind) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// The comparison is exact, so another letter case or an unknown name gives nullopt.
std::optional<Kind> kindFromRawValue(QStringView raw)
{
    for (const auto& [k, name] : kindNames) {
        if (raw == QLatin1String(name)) {
            return k;
        }
    }
    return std::nullopt;
}

std::vector<Block> blocks(const QString& text)
{
    const QStringList source = cutLines(text);
    std::vector<Block> out;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const Line line(source[i]);
        if (!line.contentEmpty() && line.isFence()) {
            QStringList code;
            qsizetype j = i + 1;
            // Any line whose content starts with the fence marks closes the block, even with words
            // after them. Without one, the code runs to the end of the note.
            while (j < source.size() && !Line(source[j]).isFence()) {
                code.append(source[j]);
                ++j;
            }
            Block block;
            block.kind = Kind::code;
            block.line = static_cast<int>(i);
            // Code stays verbatim, with its leading blanks, and is not read for styles. A fence
            // with nothing in it still gives one span, with empty text.
            block.spans.push_back(Span{code.join(QLatin1Char('\n')), false, false, true, std::nullopt});
            out.push_back(std::move(block));
            // Leaves i on the closing fence, which the loop's own step then skips.
            i = j;
            continue;
        }
        if (line.contentEmpty()) {
            // A run of blank lines gives one block, at the run's first line, and blank lines at
            // the start of the note give none.
            if (!out.empty() && out.back().kind != Kind::blank) {
                Block block;
                block.kind = Kind::blank;
                block.line = static_cast<int>(i);
                out.push_back(std::move(block));
            }
            continue;
        }
        Block block;
        block.line = static_cast<int>(i);
        block.indent = line.indentWidth / 2;
        QString content;
        readLineForm(line, block, content);
        block.spans = spans(content);
        out.push_back(std::move(block));
    }
    // Runs of blank lines are already one block, so removing one is enough to leave no blank at
    // the end.
    if (!out.empty() && out.back().kind == Kind::blank) {
        out.pop_back();
    }
    return out;
}

QString toggle(const QString& text, int line)
{
    // Splits without cutLines so that joining restores every other line exactly.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (line < 0 || line >= lines.size()) {
        return text;
    }
    const Line l(lines[line]);
    const Chars& c = l.chars;
    const qsizetype s = l.contentStart;
    if (!(c.isOneOf(s, u"-*") && c.is(s + 1, u' ') && c.is(s + 2, u'[') && c.isOneOf(s + 3, u" xX") && c.is(s + 4, u']')
            && c.is(s + 5, u' '))) {
        return text;
    }
    // Turns the position counted in characters into an index of UTF-16 units by measuring the text
    // before the mark. For "\t- [ ] a" s is 1 and the prefix "\t- [" has 4 units, so box is 4.
    const qsizetype box = c.join(0, s + 3).size();
    lines[line][box] = c.is(s + 3, u' ') ? u'x' : u' ';
    return lines.join(QLatin1Char('\n'));
}

} // namespace tf::NoteMarkdown
