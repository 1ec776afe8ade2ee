#include "core/present/CommentText.h"

#include "core/model/values/Text.h"
#include "core/present/CharacterText.h"

#include <QStringList>

#include <array>
#include <vector>

namespace tf::CommentText {

namespace {

constexpr qsizetype kNone = -1;

struct Style {
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<QString> link;
};

bool isLineBreak(char32_t s)
{
    return s == 0x0A || s == 0x0B || s == 0x0C || s == 0x0D || s == 0x85 || s == 0x2028 || s == 0x2029;
}

// The text as characters, with tables that let every closer search jump
// instead of walking, so runs of markers stay linear.
struct Characters : CharacterText {
    std::vector<qsizetype> nextBreak;   // first line break at or after k
    std::vector<qsizetype> nextSpace;   // first white space at or after k
    std::vector<qsizetype> nextTick;    // first "`" at or after k
    std::vector<qsizetype> nextBracket; // first "]" at or after k
    std::vector<qsizetype> nextBold;    // first "**" at or after k after a non-space
    std::array<std::vector<qsizetype>, 2> nextItalic; // "*", "_": first closer at or after k
    std::vector<qsizetype> parenClose;  // the ")" that closes an address starting at k

    explicit Characters(const QString& text);

    // Left part of an italic closer: the marker after neither white space nor itself.
    bool closesLeft(qsizetype j, char16_t c) const { return is(j, c) && !isWhitespace(j - 1) && !is(j - 1, c); }
    // Right part: what follows is neither a letter, a number nor the marker.
    bool closesRight(qsizetype next, char16_t c) const { return !isLetterOrNumber(next) && !is(next, c); }
};

template <typename Pred>
std::vector<qsizetype> nextWhere(qsizetype n, Pred pred)
{
    std::vector<qsizetype> next(static_cast<size_t>(n + 1), kNone);
    for (qsizetype k = n - 1; k >= 0; --k)
        next[static_cast<size_t>(k)] = pred(k) ? k : next[static_cast<size_t>(k + 1)];
    return next;
}

Characters::Characters(const QString& text)
    : CharacterText(text)
{
    const qsizetype n = size();
    nextBreak = nextWhere(n, [&](qsizetype k) { return isLineBreak(first(k)); });
    nextSpace = nextWhere(n, [&](qsizetype k) { return isWhitespace(k); });
    nextTick = nextWhere(n, [&](qsizetype k) { return is(k, u'`'); });
    nextBracket = nextWhere(n, [&](qsizetype k) { return is(k, u']'); });
    nextBold = nextWhere(n, [&](qsizetype k) {
        return k > 0 && k + 1 < n && is(k, u'*') && is(k + 1, u'*') && !isWhitespace(k - 1);
    });
    const std::array<char16_t, 2> markers{u'*', u'_'};
    for (size_t m = 0; m < 2; ++m) {
        const char16_t c = markers[m];
        nextItalic[m] = nextWhere(n, [&](qsizetype k) {
            return k > 0 && closesLeft(k, c) && (k + 1 == n || closesRight(k + 1, c));
        });
    }
    // Depth before position x is balance[x] - balance[start]; the closer of an
    // address from `start` is the ")" where the balance first drops below
    // balance[start], found for every start at once with a stack.
    std::vector<qsizetype> balance(static_cast<size_t>(n + 1), 0);
    for (qsizetype x = 0; x < n; ++x)
        balance[static_cast<size_t>(x + 1)] = balance[static_cast<size_t>(x)]
            + (is(x, u'(') ? 1 : 0) - (is(x, u')') ? 1 : 0);
    parenClose.assign(static_cast<size_t>(n + 1), kNone);
    std::vector<qsizetype> stack;
    for (qsizetype x = n; x >= 0; --x) {
        while (!stack.empty() && balance[static_cast<size_t>(stack.back())] >= balance[static_cast<size_t>(x)])
            stack.pop_back();
        if (!stack.empty())
            parenClose[static_cast<size_t>(x)] = stack.back() - 1;
        stack.push_back(x);
    }
}

class Reader {
public:
    explicit Reader(const QString& text)
        : c_(text)
    {
    }

    std::vector<Span> read()
    {
        run(0, c_.size(), Style{}, true);
        return std::move(out_);
    }

private:
    const Characters c_;
    std::vector<Span> out_;
    // Plain text read but not yet added; a rule that applies adds it first,
    // under the style of the run it stands in.
    QString pending_;

    void flush(const Style& style) { add(std::exchange(pending_, QString()), style); }

    qsizetype at(const std::vector<qsizetype>& next, qsizetype k) const
    {
        return k < c_.size() ? next[static_cast<size_t>(k)] : kNone;
    }

    // Where a closer search from i stops: the line break or the run's end.
    qsizetype lineEnd(qsizetype i, qsizetype end) const
    {
        const qsizetype brk = at(c_.nextBreak, i);
        return brk == kNone ? end : std::min(brk, end);
    }

    void add(const QString& text, const Style& style)
    {
        if (text.isEmpty())
            return;
        Span span{text, style.bold, style.italic, style.code, style.link};
        if (!out_.empty() && out_.back().sameStyle(span))
            out_.back().text += text;
        else
            out_.push_back(std::move(span));
    }

    void run(qsizetype begin, qsizetype end, const Style& style, bool linksAllowed);
    // Reads begin..end as an inner run with one more flag set; gives `next`.
    qsizetype nest(const Style& style, bool Style::*flag, qsizetype begin, qsizetype end, bool linksAllowed,
        qsizetype next)
    {
        flush(style);
        Style inner = style;
        inner.*flag = true;
        run(begin, end, inner, linksAllowed);
        return next;
    }
    qsizetype code(qsizetype i, qsizetype end, const Style& style);
    qsizetype bold(qsizetype i, qsizetype end, const Style& style, bool linksAllowed);
    qsizetype italic(qsizetype i, qsizetype begin, qsizetype end, const Style& style, bool linksAllowed);
    qsizetype link(qsizetype i, qsizetype end, const Style& style);
    qsizetype bareAddress(qsizetype i, qsizetype begin, qsizetype end, const Style& style);
};

// Each rule returns where reading goes on, or kNone when it does not apply.
qsizetype Reader::code(qsizetype i, qsizetype end, const Style& style)
{
    if (!c_.is(i, u'`'))
        return kNone;
    const qsizetype j = at(c_.nextTick, i + 2);
    if (j == kNone || j >= lineEnd(i, end))
        return kNone;
    flush(style);
    Style inner = style;
    inner.code = true;
    add(c_.join(i + 1, j), inner);
    return j + 1;
}

qsizetype Reader::bold(qsizetype i, qsizetype end, const Style& style, bool linksAllowed)
{
    if (!c_.is(i, u'*') || i + 2 >= end || !c_.is(i + 1, u'*') || c_.isWhitespace(i + 2))
        return kNone;
    const qsizetype j = at(c_.nextBold, i + 3);
    if (j == kNone || j + 1 >= lineEnd(i, end))
        return kNone;
    return nest(style, &Style::bold, i + 2, j, linksAllowed, j + 2);
}

qsizetype Reader::italic(qsizetype i, qsizetype begin, qsizetype end, const Style& style, bool linksAllowed)
{
    const bool star = c_.is(i, u'*');
    if (!star && !c_.is(i, u'_'))
        return kNone;
    const char16_t marker = star ? u'*' : u'_';
    if (i + 1 >= end || c_.is(i + 1, marker) || c_.isWhitespace(i + 1))
        return kNone;
    if (i > begin && (c_.isLetterOrNumber(i - 1) || c_.is(i - 1, marker)))
        return kNone;
    const qsizetype limit = lineEnd(i, end);
    // The table judges what follows a closer in the whole text; the run's
    // last character has nothing after it inside the run.
    qsizetype j = at(c_.nextItalic[star ? 0 : 1], i + 2);
    if (j == kNone || j >= std::min(limit, end - 1)) {
        const qsizetype last = end - 1;
        j = last >= i + 2 && last < limit && c_.closesLeft(last, marker) ? last : kNone;
    }
    if (j == kNone)
        return kNone;
    return nest(style, &Style::italic, i + 1, j, linksAllowed, j + 1);
}

bool isLinkScheme(const QString& address)
{
    const QString lower = Text::lowercased(address);
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("mailto:"));
}

qsizetype Reader::link(qsizetype i, qsizetype end, const Style& style)
{
    if (!c_.is(i, u'['))
        return kNone;
    const qsizetype k = at(c_.nextBracket, i + 1);
    if (k == kNone || k <= i + 1 || k >= lineEnd(i, end))
        return kNone;
    const qsizetype start = k + 2;
    if (start >= end || !c_.is(k + 1, u'('))
        return kNone;
    const qsizetype close = c_.parenClose[static_cast<size_t>(start)];
    if (close == kNone || close <= start || close >= end)
        return kNone;
    const qsizetype space = at(c_.nextSpace, start);
    if (space != kNone && space < close)
        return kNone;
    const QString address = c_.join(start, close);
    if (!isLinkScheme(address))
        return kNone;
    Style linked = style;
    linked.link = address;
    flush(style);
    run(i + 1, k, linked, false);
    return close + 1;
}

bool isTrailingPunctuation(const QString& c)
{
    static const QString marks = QStringLiteral(".,;:!?\"'");
    return c.size() == 1 && marks.contains(c[0]);
}

qsizetype Reader::bareAddress(qsizetype i, qsizetype begin, qsizetype end, const Style& style)
{
    if (i > begin) {
        if (c_.isLetterOrNumber(i - 1) || c_.is(i - 1, u'.') || c_.is(i - 1, u'/')
            || c_.is(i - 1, u'@'))
            return kNone;
    }
    const QString head = Text::lowercased(c_.join(i, std::min(i + 8, end)));
    qsizetype prefix = 0;
    if (head.startsWith(QLatin1String("https://")))
        prefix = 8;
    else if (head.startsWith(QLatin1String("http://")))
        prefix = 7;
    else if (head.startsWith(QLatin1String("www.")))
        prefix = 4;
    else
        return kNone;
    const qsizetype space = at(c_.nextSpace, i);
    qsizetype stop = space == kNone ? end : std::min(space, end);
    // Counts of the brackets still in the address, kept as its end is trimmed.
    qsizetype opened = 0, closed = 0, squareOpened = 0, squareClosed = 0;
    for (qsizetype k = i; k < stop; ++k) {
        opened += c_.is(k, u'(');
        closed += c_.is(k, u')');
        squareOpened += c_.is(k, u'[');
        squareClosed += c_.is(k, u']');
    }
    while (stop > i) {
        const qsizetype last = stop - 1;
        if (isTrailingPunctuation(c_[last])) {
            // dropped
        } else if (c_.is(last, u')') && closed > opened) {
            --closed;
        } else if (c_.is(last, u']') && squareClosed > squareOpened) {
            --squareClosed;
        } else {
            break;
        }
        --stop;
    }
    if (stop - i <= prefix)
        return kNone;
    const QString address = c_.join(i, stop);
    flush(style);
    Style inner = style;
    inner.link = prefix == 4 ? QStringLiteral("https://") + address : address;
    add(address, inner);
    return stop;
}

void Reader::run(qsizetype begin, qsizetype end, const Style& style, bool linksAllowed)
{
    qsizetype i = begin;
    while (i < end) {
        qsizetype next = code(i, end, style);
        if (next == kNone)
            next = bold(i, end, style, linksAllowed);
        if (next == kNone)
            next = italic(i, begin, end, style, linksAllowed);
        if (next == kNone && linksAllowed)
            next = link(i, end, style);
        if (next == kNone && linksAllowed)
            next = bareAddress(i, begin, end, style);
        if (next != kNone) {
            i = next;
            continue;
        }
        pending_ += c_[i];
        ++i;
    }
    flush(style);
}

} // namespace

bool Span::sameStyle(const Span& other) const
{
    return bold == other.bold && italic == other.italic && code == other.code && link == other.link;
}

std::vector<Span> spans(const QString& text)
{
    return Reader(text).read();
}

QString plain(const QString& text)
{
    QString out;
    for (const Span& span : spans(text))
        out += span.text;
    return out;
}

std::vector<Run> attributed(const QString& text)
{
    std::vector<Run> runs;
    for (const Span& span : spans(text)) {
        Run run{span.text, span.bold, span.italic, span.code, std::nullopt};
        if (span.link) {
            const QUrl url(*span.link, QUrl::StrictMode);
            if (url.isValid() && !url.scheme().isEmpty())
                run.link = url;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace tf::CommentText
