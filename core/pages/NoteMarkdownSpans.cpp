/*
 * Turns one text into styled runs in a single pass from left to right. At a position the reader
 * tries code, bold, italic, bracket link and bare address; a match sends out a run or starts a
 * nested read, and a character that opens nothing joins the pending plain text. Nested reads work
 * on the same character list and append to the same runs, bounded by positions, which keeps the
 * output in text order.
 */
#include "core/pages/NoteMarkdown.h"

#include "core/pages/NoteMarkdownChars.h"

namespace tf::NoteMarkdown {

using NoteMarkdownChars::Chars;

namespace {

bool isLinkAddress(const QString& address)
{
    const QString lower = address.toLower();
    const bool scheme = lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("mailto:"));
    if (!scheme) {
        return false;
    }
    const Chars chars(address);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (chars.isWhiteSpace(i)) {
            return false;
        }
    }
    return true;
}

// Reads one text into runs; a nested read (bold, italic) is a read of the
// characters between its marks as a text of their own.
class SpanReader {
public:
    explicit SpanReader(const QString& text) : chars_(text) {}

    std::vector<Span> read()
    {
        read(0, chars_.size(), Span());
        // Moves the runs out, so a reader serves for one read.
        return std::move(runs_);
    }

private:
    void produce(const QString& piece, const Span& style)
    {
        if (piece.isEmpty()) {
            return;
        }
        // Neighbours of the same style become one run, so marks that failed to open don't split
        // the plain text around them.
        if (!runs_.empty() && runs_.back().sameStyle(style)) {
            runs_.back().text += piece;
            return;
        }
        Span run = style;
        run.text = piece;
        runs_.push_back(std::move(run));
    }

    void read(qsizetype from, qsizetype to, const Span& style)
    {
        QString pending;
        const auto styled = [&](const QString& piece, const Span& pieceStyle) {
            // The pending text stands before the piece, so it has to go out first.
            produce(pending, style);
            pending.clear();
            produce(piece, pieceStyle);
        };
        qsizetype i = from;
        while (i < to) {
            if (const qsizetype next = code(i, to); next >= 0) {
                Span s = style;
                s.code = true;
                // The content is joined as it stands and skipped over, so "`a **b** c`" keeps its
                // asterisks.
                styled(chars_.join(i + 1, next - 1), s);
                i = next;
            } else if (const qsizetype close = bold(i, to); close >= 0) {
                i = nested(pending, style, i, 2, close, &Span::bold);
            } else if (const qsizetype closeItalic = italic(i, from, to); closeItalic >= 0) {
                i = nested(pending, style, i, 1, closeItalic, &Span::italic);
            } else if (const auto link = bracketLink(i, to)) {
                Span s = style;
                s.link = link->address;
                // The label isn't read for marks; it goes out as one run.
                styled(link->text, s);
                i = link->next;
            } else if (const auto address = bareAddress(i, from, to)) {
                Span s = style;
                s.link = *address;
                styled(*address, s);
                // Counted in characters because i indexes those; the string's own size counts
                // UTF-16 units.
                i += Chars(*address).size();
            } else {
                pending += chars_.list[i];
                ++i;
            }
        }
        produce(pending, style);
    }

    // Reads the characters between a mark of `markLength` at i and its close
    // with `added` set; returns where reading resumes.
    qsizetype nested(QString& pending, const Span& style, qsizetype i, qsizetype markLength, qsizetype close,
        bool Span::*added)
    {
        produce(pending, style);
        pending.clear();
        Span s = style;
        s.*added = true;
        // For "**bold *both* bold**" the outer read covers 2 to 18 and resumes at 20; inside it
        // the italic read covers 8 to 12 and resumes at 13.
        read(i + markLength, close, s);
        return close + markLength;
    }

    // Where reading resumes after a code run opened at i, or -1.
    qsizetype code(qsizetype i, qsizetype to) const
    {
        if (!chars_.is(i, u'`')) {
            return -1;
        }
        const qsizetype close = chars_.find(u'`', i + 1, to);
        // Refuses both a missing close (-1) and an empty run: in "``" the close is at 1, which is
        // i + 1.
        return close > i + 1 ? close + 1 : -1;
    }

    qsizetype bold(qsizetype i, qsizetype to) const
    {
        if (!chars_.is(i, u'*') || i + 1 >= to || !chars_.is(i + 1, u'*')) {
            return -1;
        }
        for (qsizetype k = i + 2; k + 1 < to; ++k) {
            if (chars_.is(k, u'*') && chars_.is(k + 1, u'*')) {
                // The first pair decides. In "****" it sits at 2, leaving nothing between the
                // marks, so no later pair is tried.
                return k > i + 2 ? k : -1;
            }
        }
        return -1;
    }

    qsizetype italic(qsizetype i, qsizetype from, qsizetype to) const
    {
        const bool underscore = chars_.is(i, u'_');
        // The bound is tested before the white space, since that test indexes the list directly.
        if (!(underscore || chars_.is(i, u'*')) || i + 1 >= to || chars_.isWhiteSpace(i + 1)) {
            return -1;
        }
        // Keeps "snake_case_word" plain. At the start of a nested read the character before is the
        // outer mark and isn't looked at.
        if (underscore && i > from && chars_.isLetterOrNumber(i - 1)) {
            return -1;
        }
        const qsizetype close = chars_.find(underscore ? u'_' : u'*', i + 1, to);
        // Below i + 2 means no close or nothing between the marks; "*a *" fails on the space
        // before its close.
        if (close < i + 2 || chars_.isWhiteSpace(close - 1)) {
            return -1;
        }
        // In "_x_y" the first close, at 2, is followed by a letter, and no later one is searched
        // for.
        if (underscore && close + 1 < to && chars_.isLetterOrNumber(close + 1)) {
            return -1;
        }
        return close;
    }

    struct Link {
        QString text;
        QString address;
        qsizetype next = 0;
    };

    std::optional<Link> bracketLink(qsizetype i, qsizetype to) const
    {
        if (!chars_.is(i, u'[')) {
            return std::nullopt;
        }
        const qsizetype close = chars_.find(u']', i + 1, to);
        // The last test refuses a parenthesis that lies beyond the end of a nested read.
        if (close < i + 2 || !chars_.is(close + 1, u'(') || close + 1 >= to) {
            return std::nullopt;
        }
        const qsizetype end = chars_.find(u')', close + 2, to);
        if (end < 0) {
            return std::nullopt;
        }
        const QString address = chars_.join(close + 2, end);
        if (!isLinkAddress(address)) {
            return std::nullopt;
        }
        return Link{chars_.join(i + 1, close), address, end + 1};
    }

    std::optional<QString> bareAddress(qsizetype i, qsizetype from, qsizetype to) const
    {
        if (!chars_.is(i, u'h') || (i > from && chars_.isLetterOrNumber(i - 1))) {
            return std::nullopt;
        }
        if (!chars_.startsWith(i, u"http://") && !chars_.startsWith(i, u"https://")) {
            return std::nullopt;
        }
        qsizetype end = i;
        while (end < to && !chars_.isWhiteSpace(end)) {
            ++end;
        }
        while (end > i && chars_.isOneOf(end - 1, u".,;:!?)\"'")) {
            --end;
        }
        QString address = chars_.join(i, end);
        if (address.endsWith(QLatin1String("://"))) {
            return std::nullopt;
        }
        return address;
    }

    Chars chars_;
    std::vector<Span> runs_;
};

} // namespace

std::vector<Span> spans(const QString& text)
{
    return SpanReader(text).read();
}

} // namespace tf::NoteMarkdown
