/*
 * Reads marked-up text into a flat list of page items: text blocks with or without a style,
 * subtasks, links and dividers. written() unifies the line ends and passes the lines one by one to
 * a single BlockReader, which asks the recognisers in a fixed order, the first hit deciding. The
 * reader collects either list lines or paragraph lines, never both at once, and puts the collected
 * run out when a line of another sort arrives or when finish() is called. The recognisers at the
 * end keep no state and also work alone on a single line.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageMatching.h"
#include "core/pages/PageOffsets.h"

#include <QRegularExpression>
#include <QUrl>

// The block reader and its line recognisers. Patterns are matched at the
// start of the line; a match that would end inside a character (a space
// followed by a combining mark is no space) is no match.
namespace tf::PageText {

namespace {

using PageMatching::matchable;
using PageMatching::pattern;

// The length in UTF-16 units of the match at the start of the text, if any.
std::optional<qsizetype> matchAtStart(const QRegularExpression& re, const QString& text,
    QRegularExpressionMatch* out = nullptr)
{
    // The end found in matchable(text) is used as an offset into the text itself, so both must
    // agree in their UTF-16 positions. The anchor option keeps a failed match from being retried
    // further along the line.
    QRegularExpressionMatch match = re.match(matchable(text), 0, QRegularExpression::NormalMatch,
        QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || !Text::isCharacterBoundary(text, match.capturedEnd())) {
        return std::nullopt;
    }
    // Read before the match is moved out; out is left untouched when nothing matches.
    const qsizetype end = match.capturedEnd();
    if (out) {
        *out = std::move(match);
    }
    return end;
}

// A pattern that stops short of the last code unit fails here: "---" plus one more character is
// not whole.
bool matchesWhole(const QRegularExpression& re, const QString& text)
{
    const std::optional<qsizetype> end = matchAtStart(re, text);
    return end && *end == text.size();
}

// Whether the text starts with the prefix as whole characters.
bool startsWithCharacters(const QString& text, QStringView prefix)
{
    return text.startsWith(prefix) && Text::isCharacterBoundary(text, prefix.size());
}

QString trimmedLine(const QString& text)
{
    return Text::trimmedSpacesAndTabs(text);
}

// What blockStyle found. The rest still has its blanks; indented is set only for list items, where
// it lets an item join an open list of another style.
struct BlockStyle {
    PageBlock::Style style;
    QString rest;
    bool indented = false;
};

// subtaskPrefix knows only the dash, so a star or plus is cut off first. The lookahead leaves the
// bracket in place: "* [x] Buy" is handed on as "[x] Buy".
std::optional<SubtaskPrefix> checkboxLine(const QString& line)
{
    static const QRegularExpression bullet = pattern(R"(^\s*[*+]\s*(?=\[))");
    if (const std::optional<qsizetype> end = matchAtStart(bullet, line)) {
        return subtaskPrefix(line.mid(*end));
    }
    return subtaskPrefix(line);
}

// Widens stylePrefix: headings of three to six hashes become subheadings, and plus bullets,
// indented items and numbers such as "2." or "10)" count as list items.
std::optional<BlockStyle> blockStyle(const QString& line)
{
    if (const std::optional<StylePrefix> prefix = stylePrefix(line)) {
        // The prefix length counts characters, while mid() wants a UTF-16 offset.
        return BlockStyle{prefix->style, line.mid(Text::offsetAfterCharacters(line, prefix->length)), false};
    }
    static const QRegularExpression deepHeading = pattern(R"(^#{3,6} )");
    if (const std::optional<qsizetype> end = matchAtStart(deepHeading, line)) {
        return BlockStyle{PageBlock::Style::subheading, line.mid(*end), false};
    }
    static const QRegularExpression item = pattern(R"(^(\s*)(?:([-*+])|\d+[.)]) )");
    QRegularExpressionMatch match;
    const std::optional<qsizetype> end = matchAtStart(item, line, &match);
    if (!end) {
        return std::nullopt;
    }
    const bool indented = !match.capturedView(1).isEmpty();
    const QStringView bulletChar = match.capturedView(2);
    // Group 2 takes no part in a numbered item, and its start is then -1.
    const bool isBullet = match.capturedStart(2) >= 0;
    // stylePrefix has already judged unindented dashes and stars. One it turned down, such as "- [
    // ] a", must not become a bullet here after all.
    if (!indented && (bulletChar == u"-" || bulletChar == u"*")) {
        return std::nullopt;
    }
    return BlockStyle{isBullet ? PageBlock::Style::bullet : PageBlock::Style::number, line.mid(*end), indented};
}

QString unbracketed(const QString& line)
{
    const QString t = trimmedLine(line);
    // More than two characters are needed, so "<>" stays as it is.
    if (Text::characterCount(t) > 2 && startsWithCharacters(t, u"<") && t.endsWith(QLatin1Char('>'))
        && Text::isCharacterBoundary(t, t.size() - 1)) {
        return t.mid(1, t.size() - 2);
    }
    return line;
}

// Trailing blanks are kept: "  a  " becomes "a  ".
QString trimmingLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    return text.mid(i);
}

// Marks count scalars from the start of their own line, so each is shifted by the lines before it
// plus one per line feed. For "a" and a marked "b" the second offset is 1 + 1 = 2, and the mark 0
// to 1 becomes 2 to 3.
Paragraph joinedLines(const std::vector<Paragraph>& lines)
{
    Paragraph joined;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            joined.text.append(QLatin1Char('\n'));
        }
        for (const PageMark& mark : lines[k].marks) {
            joined.marks.emplace_back(mark.name, PageOffsets::add(mark.start, offset), PageOffsets::add(mark.end, offset));
        }
        joined.text.append(lines[k].text);
        offset += Text::scalarCount(lines[k].text) + 1;
    }
    // If the marks can't be normalized, they are dropped and the text stays.
    joined.marks = PageMark::normalized(joined.marks).value_or(std::vector<PageMark>());
    return joined;
}

PageWritten textItem(const Paragraph& p, std::optional<PageBlock::Style> style)
{
    return PageWritten::Text{p.text, style, p.marks};
}

// The state of the block reader between lines.
class BlockReader {
public:
    // The order of the tests matters. Fences come first, so that what they enclose stays literal,
    // and checkboxes come before styles, since "* [x] Buy" would otherwise be read as a bullet.
    void read(const QString& line)
    {
        const QString t = trimmedLine(line);
        if (startsWithCharacters(t, u"```")) {
            // Only an open list is ended, not the paragraph: a fence and the lines around it form
            // one block. The fence line is kept raw, and a fence that is never closed runs to the
            // end of the text.
            close();
            paragraph_.push_back({line, {}});
            fenced_ = !fenced_;
        } else if (fenced_) {
            close();
            paragraph_.push_back({line, {}});
        } else if (const std::optional<SubtaskPrefix> box = checkboxLine(line)) {
            checklistLine(*box);
        } else if (isDivider(t)) {
            closeAndFlush();
            out_.emplace_back(PageWritten::Divider{});
        } else if (const std::optional<QString> url = linkLine(unbracketed(line))) {
            closeAndFlush();
            out_.emplace_back(PageWritten::Link{*url});
        } else if (const std::optional<BlockStyle> styled = blockStyle(line)) {
            styledLine(*styled);
        } else {
            // Blank lines land here too. They end a list but stay inside a paragraph, so "- a",
            // "", "- b" gives two lists, while "a", "", "b" gives one paragraph.
            const Paragraph read = inlineText(trimmingLeadingBlanks(line));
            close();
            paragraph_.push_back(read);
        }
    }

    // Call once, after the last line: it puts out the run still open and moves the items away.
    std::vector<PageWritten> finish()
    {
        closeAndFlush();
        return std::move(out_);
    }

private:
    struct Styled {
        PageBlock::Style style;
        std::vector<Paragraph> lines;
    };

    // Expects a trimmed line. Three or more of the same sign are needed without gaps, so "- - -"
    // is a bullet with the text "- -".
    static bool isDivider(const QString& t)
    {
        static const QRegularExpression divider = pattern(R"(^(?:-{3,}|\*{3,}|_{3,})$)");
        return matchesWhole(divider, t);
    }

    void checklistLine(const SubtaskPrefix& box)
    {
        const Paragraph title = inlineText(trimmedLine(box.title));
        // A checkbox without a title makes no subtask. It counts as an empty line and doesn't
        // split the paragraph around it.
        if (isBlank(title.text)) {
            close();
            paragraph_.push_back({});
            return;
        }
        closeAndFlush();
        // A subtask takes the plain title only; marks read from it are dropped, so "**Buy** now"
        // becomes "Buy now".
        out_.emplace_back(PageWritten::Subtask{title.text, box.completed});
    }

    void styledLine(const BlockStyle& line)
    {
        const Paragraph read = inlineText(trimmingLeadingBlanks(line.rest));
        // Styles that isList turns down get one block per line; the others are gathered into runs.
        if (!PageBlock::isList(line.style)) {
            closeAndFlush();
            out_.push_back(textItem(read, line.style));
            return;
        }
        // An indented item joins the open run whatever its own marker: "- a" followed by "  1. b"
        // is one bullet block "a\nb". Unindented, "1. b" starts a new run.
        if (styled_ && (styled_->style == line.style || line.indented)) {
            styled_->lines.push_back(read);
            return;
        }
        closeAndFlush();
        styled_ = Styled{line.style, {read}};
    }

    // Must run before a line is added to paragraph_, or the list would come out after text that
    // follows it.
    void close()
    {
        if (styled_) {
            out_.push_back(textItem(joinedLines(styled_->lines), styled_->style));
            styled_.reset();
        }
    }

    // Cuts blank lines at both ends and keeps those in between. The base of the reverse iterator
    // lies one past the last non-blank line, as the range needs. A paragraph of blanks only gives
    // no item.
    void flush()
    {
        auto notBlank = [](const Paragraph& p) { return !isBlank(p.text); };
        const auto first = std::find_if(paragraph_.begin(), paragraph_.end(), notBlank);
        if (first != paragraph_.end()) {
            const auto last = std::find_if(paragraph_.rbegin(), paragraph_.rend(), notBlank).base();
            out_.push_back(textItem(joinedLines(std::vector<Paragraph>(first, last)), std::nullopt));
        }
        paragraph_.clear();
    }

    void closeAndFlush()
    {
        close();
        flush();
    }

    std::vector<PageWritten> out_;
    std::vector<Paragraph> paragraph_;
    // Set only while paragraph_ is empty.
    std::optional<Styled> styled_;
    bool fenced_ = false;
};

} // namespace

// An empty bracket means not completed, like one with a blank. The blank after the bracket is
// required: "- [ ]" alone is no checkbox. The title is returned untrimmed.
std::optional<SubtaskPrefix> subtaskPrefix(const QString& line)
{
    static const QRegularExpression box = pattern(R"(^\s*(?:-\s*)?\[( |x|X)?\] )");
    QRegularExpressionMatch match;
    const std::optional<qsizetype> end = matchAtStart(box, line, &match);
    if (!end) {
        return std::nullopt;
    }
    const QStringView mark = match.capturedView(1);
    return SubtaskPrefix{mark == u"x" || mark == u"X", line.mid(*end)};
}

std::optional<SubtaskLine> subtaskLine(const QString& line)
{
    const std::optional<SubtaskPrefix> prefix = subtaskPrefix(line);
    if (!prefix) {
        return std::nullopt;
    }
    QString title = trimmedLine(prefix->title);
    if (title.isEmpty()) {
        return std::nullopt;
    }
    return SubtaskLine{std::move(title), prefix->completed};
}

// Stricter than blockStyle: the marker must stand at the very start, and "1. " is the only number
// accepted.
std::optional<StylePrefix> stylePrefix(const QString& line)
{
    struct Row {
        const char16_t* prefix;
        PageBlock::Style style;
        qsizetype length;
    };
    static const Row rows[] = {
        {u"## ", PageBlock::Style::subheading, 3},
        {u"# ", PageBlock::Style::heading, 2},
        {u"- ", PageBlock::Style::bullet, 2},
        {u"* ", PageBlock::Style::bullet, 2},
        {u"1. ", PageBlock::Style::number, 3},
        {u"> ", PageBlock::Style::quote, 2},
    };
    for (const Row& row : rows) {
        if (!startsWithCharacters(line, row.prefix)) {
            continue;
        }
        if (row.style == PageBlock::Style::bullet && subtaskPrefix(line)) {
            return std::nullopt;
        }
        return StylePrefix{row.style, row.length};
    }
    return std::nullopt;
}

// Gives the address to store, or nothing if the line holds anything besides it. One with a scheme
// is returned as typed, letter case included, not in the form QUrl would give it.
std::optional<QString> linkLine(const QString& text)
{
    const QString t = trimmedLine(text);
    // The shortest address the patterns below accept has four characters, such as "a.io".
    if (Text::characterCount(t) < 4) {
        return std::nullopt;
    }
    const std::u32string scalars = Text::scalars(t);
    // Trimming takes off only spaces and tabs, so other white space, such as a trailing U+2028, is
    // still there to refuse the line.
    if (std::any_of(scalars.begin(), scalars.end(), Text::isWhiteSpaceProperty)) {
        return std::nullopt;
    }
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
        return t;
    }
    static const QRegularExpression mail = pattern(R"(^[^@\s]+@[^@\s]+\.[A-Za-z]{2,}$)");
    if (matchesWhole(mail, t)) {
        return QStringLiteral("mailto:") + t;
    }
    static const QRegularExpression domain
        = pattern(R"(^(www\.)?[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}(\/\S*)?$)");
    if (matchesWhole(domain, t)) {
        return QStringLiteral("https://") + t;
    }
    return std::nullopt;
}

std::vector<PageWritten> written(const QString& text)
{
    QString normalized = text;
    // Pairs go first; otherwise "\r\n" would become two line feeds and add an empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    BlockReader reader;
    for (const QString& line : normalized.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        reader.read(line);
    }
    return reader.finish();
}

} // namespace tf::PageText
