/*
 * Reads a line of inline markup into plain text and the marks that lie on it. WorkingTextBuilder
 * resolves escapes, code, links and addresses, and flags the "*" and "_" that may still be
 * emphasis; pairedRuns() matches the flagged runs; result() removes the matched ones and moves the
 * marks to their final places. Offsets count scalars, and after the builder they refer to the
 * working text, no longer to the source. Markup that does not complete stays in the text as typed.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"

#include <algorithm>
#include <array>
#include <unordered_map>

// The inline reader: one line's emphasis, code spans and links, on its
// scalars, in three phases (working text, pairing, result). Every scan that
// could run to the end of the line is remembered, so that thousands of
// unclosed backticks, brackets or angle brackets on one long line cost one
// pass each, not one pass per opener.
namespace tf::PageText {

namespace {

constexpr char32_t backslash = U'\\';
constexpr char32_t backtick = U'`';

bool isInlineSpace(char32_t c)
{
    return Text::isSpaceOrTab(c);
}

bool isEmphasis(char32_t c)
{
    return c == U'*' || c == U'_';
}

bool startsWithAt(const std::u32string& s, qsizetype i, std::u32string_view prefix)
{
    // The length is tested first, because callers may pass a position at the end of the line.
    return static_cast<std::size_t>(i) + prefix.size() <= s.size()
        && std::u32string_view(s).substr(static_cast<std::size_t>(i), prefix.size()) == prefix;
}

// The match is exact, so an address with an upper-case scheme is read as ordinary text.
bool startsAnAddress(const std::u32string& s, qsizetype i)
{
    return startsWithAt(s, i, U"http://") || startsWithAt(s, i, U"https://");
}

// The first position at or after `from` whose scalar `stops` accepts (or the
// end), remembered: positions only grow, and the answer for a later start
// stays valid while it lies at or after that start.
template <class Stop>
class NextStop {
public:
    NextStop(const std::u32string& s, Stop stops) : s_(s), stops_(stops) {}

    // Each scanner must be asked with starts that do not decrease, or it could return a stop that
    // skips a nearer one. On a line of repeated "[a](x", the first search for ")" runs to the end,
    // and each later one gets that end back at once.
    qsizetype from(qsizetype start)
    {
        if (known_ < start) {
            known_ = start;
            while (known_ < size() && !stops_(s_[known_])) {
                ++known_;
            }
        }
        return known_;
    }

private:
    qsizetype size() const { return static_cast<qsizetype>(s_.size()); }

    const std::u32string& s_;
    Stop stops_;
    // Lies before every valid start, so the first call always scans.
    qsizetype known_ = -1;
};

// The maximal runs of backticks of the line, for finding the closing run of
// a code span without scanning again.
class BacktickRuns {
public:
    explicit BacktickRuns(const std::u32string& s)
    {
        for (qsizetype i = 0; i < static_cast<qsizetype>(s.size());) {
            if (s[i] != backtick) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < static_cast<qsizetype>(s.size()) && s[end] == backtick) {
                ++end;
            }
            // Starts are stored in ascending order, which the binary search in next() relies on.
            byLength_[end - i].push_back(i);
            i = end;
        }
    }

    // The start of the first run of exactly `length` backticks at or after `from`.
    std::optional<qsizetype> next(qsizetype length, qsizetype from) const
    {
        auto it = byLength_.find(length);
        if (it == byLength_.end()) {
            return std::nullopt;
        }
        // Only whole runs of the same length can close a span. In "x `a`` b` y" the single runs
        // start at 2 and 8; the double run at 4 is filed under another length, so the span reaches
        // from 3 to 8.
        auto at = std::lower_bound(it->second.begin(), it->second.end(), from);
        if (at == it->second.end()) {
            return std::nullopt;
        }
        return *at;
    }

private:
    std::unordered_map<qsizetype, std::vector<qsizetype>> byLength_;
};

// The text after the first phase. `text` and `candidate` have the same length, and a true flag
// means that the scalar may still act as emphasis. The code marks are offsets into this text.
struct Working {
    std::u32string text;
    std::vector<bool> candidate;
    std::vector<PageMark> codeMarks;

    void append(char32_t c, bool flag)
    {
        text.push_back(c);
        candidate.push_back(flag);
    }
    // Copies the half-open range with no candidates, so "*" and "_" inside it can never become
    // emphasis.
    void appendPlain(const std::u32string& s, qsizetype from, qsizetype to)
    {
        for (qsizetype k = from; k < to; ++k) {
            append(s[k], false);
        }
    }
    qsizetype size() const { return static_cast<qsizetype>(text.size()); }
};

// Phase 1: escapes, code spans, autolinks, links and bare addresses.
class WorkingTextBuilder {
public:
    explicit WorkingTextBuilder(const std::u32string& s)
        : s_(s), runs_(s), angleEnd_(s, [](char32_t c) { return isInlineSpace(c) || c == U'>'; }),
          targetEnd_(s, [](char32_t c) { return isInlineSpace(c) || c == U')'; }),
          labelEnd_(s, [](char32_t c) { return c == U'[' || c == U']'; }),
          addressEnd_(s, isInlineSpace)
    {
    }

    // Moves the result out at the end, so a builder serves for one call.
    Working build()
    {
        qsizetype i = 0;
        while (i < size()) {
            std::optional<qsizetype> next;
            switch (s_[i]) {
            case backslash: next = escape(i); break;
            case backtick: next = codeSpan(i); break;
            case U'<': next = autolink(i); break;
            case U'[': next = link(i); break;
            default: break;
            }
            // A handler returns the source position after what it consumed. When it returns
            // nothing it must not have appended anything, because plain() then copies the opening
            // scalar as text.
            i = next ? *next : plain(i);
        }
        return std::move(out_);
    }

private:
    qsizetype size() const { return static_cast<qsizetype>(s_.size()); }

    std::optional<qsizetype> escape(qsizetype i)
    {
        // Only "*", "_" and the backtick can be escaped. Before anything else the backslash stays
        // in the text, so "\a\" reads unchanged.
        if (i + 1 < size() && (isEmphasis(s_[i + 1]) || s_[i + 1] == backtick)) {
            out_.append(s_[i + 1], false);
            return i + 2;
        }
        return std::nullopt;
    }

    std::optional<qsizetype> codeSpan(qsizetype i)
    {
        qsizetype open = i;
        while (open < size() && s_[open] == backtick) {
            ++open;
        }
        const qsizetype n = open - i;
        if (open == size()) {
            out_.appendPlain(s_, i, open);
            return open;
        }
        const std::optional<qsizetype> close = runs_.next(n, open);
        if (!close) {
            // An unclosed run is copied and skipped as a whole. Going on after just one backtick
            // would let the rest of a double run open a shorter span.
            out_.appendPlain(s_, i, open);
            return open;
        }
        // Taken before the content is appended, so the mark covers the content without its
        // backticks. Spaces inside the span are kept and marked too.
        const qsizetype start = out_.size();
        out_.appendPlain(s_, open, *close);
        out_.codeMarks.emplace_back(PageMark::Name::code, start, out_.size());
        return *close + n;
    }

    std::optional<qsizetype> autolink(qsizetype i)
    {
        if (!startsAnAddress(s_, i + 1)) {
            return std::nullopt;
        }
        // Stops at a space as well as at ">", so an address with a space in it is not accepted
        // here.
        const qsizetype stop = angleEnd_.from(i + 1);
        if (stop == size() || s_[stop] != U'>') {
            return std::nullopt;
        }
        out_.appendPlain(s_, i + 1, stop);
        return stop + 1;
    }

    std::optional<qsizetype> link(qsizetype i)
    {
        // The search also stops at "[", so a label cannot contain another opening bracket. In
        // "[a[b](t)" the first bracket stays as text and the second opens the link, giving "[ab
        // (t)". An empty label is refused.
        const qsizetype close = labelEnd_.from(i + 1);
        if (close == size() || s_[close] != U']' || close == i + 1) {
            return std::nullopt;
        }
        if (close + 1 >= size() || s_[close + 1] != U'(') {
            return std::nullopt;
        }
        const qsizetype targetStart = close + 2;
        const qsizetype targetEnd = targetEnd_.from(targetStart);
        if (targetEnd == size() || s_[targetEnd] != U')' || targetEnd == targetStart) {
            return std::nullopt;
        }
        for (qsizetype k = i + 1; k < close; ++k) {
            // Emphasis in a label stays active, but escapes and code spans are not read there:
            // "[`x`](t)" gives "`x` (t)".
            out_.append(s_[k], isEmphasis(s_[k]));
        }
        const std::u32string_view label = std::u32string_view(s_).substr(i + 1, close - i - 1);
        const std::u32string_view target = std::u32string_view(s_).substr(targetStart, targetEnd - targetStart);
        // The raw label is compared with the target so that "[t](t)" reads "t" and not "t (t)".
        // The target is copied without candidates, which keeps its underscores.
        if (label != target) {
            out_.append(U' ', false);
            out_.append(U'(', false);
            out_.appendPlain(s_, targetStart, targetEnd);
            out_.append(U')', false);
        }
        return targetEnd + 1;
    }

    qsizetype plain(qsizetype i)
    {
        const bool afterOpening = i == 0 || isInlineSpace(s_[i - 1]) || s_[i - 1] == U'(' || isEmphasis(s_[i - 1]);
        if (afterOpening && startsAnAddress(s_, i)) {
            qsizetype end = addressEnd_.from(i);
            while (end > i && isEmphasis(s_[end - 1])) {
                --end;
            }
            out_.appendPlain(s_, i, end);
            return end;
        }
        out_.append(s_[i], isEmphasis(s_[i]));
        return i + 1;
    }

    const std::u32string& s_;
    BacktickRuns runs_;
    NextStop<bool (*)(char32_t)> angleEnd_;
    NextStop<bool (*)(char32_t)> targetEnd_;
    NextStop<bool (*)(char32_t)> labelEnd_;
    NextStop<bool (*)(char32_t)> addressEnd_;
    Working out_;
};

// A half-open range in the working text, filled with one emphasis character.
struct Run {
    qsizetype start = 0;
    qsizetype end = 0;
    char32_t character = U'*';
    qsizetype length() const { return end - start; }
};

struct Pair {
    Run opener;
    Run closer;
};

// The open runs, with the stack places of each kind (character and length)
// so that a closer finds its opener without walking the whole stack.
class OpenerStack {
public:
    void push(const Run& run)
    {
        // The index is noted before the run is pushed, so it equals the run's place in runs_.
        places_[key(run)].push_back(runs_.size());
        runs_.push_back(run);
    }

    // The topmost opener of the closer's kind, removed with everything above it.
    std::optional<Run> takeMatching(const Run& closer)
    {
        std::vector<std::size_t>& places = places_[key(closer)];
        if (places.empty()) {
            return std::nullopt;
        }
        const std::size_t at = places.back();
        const Run opener = runs_[at];
        // Dropping everything above the opener keeps pairs from crossing. In "*a **b* c**" the
        // second "*" takes the first and removes the "**" between them, so the final "**" finds no
        // opener and stays as text.
        runs_.resize(at);
        for (std::vector<std::size_t>& p : places_) {
            // Places are ascending in each list, so removing from the back is enough to forget
            // every index that no longer exists in runs_.
            while (!p.empty() && p.back() >= at) {
                p.pop_back();
            }
        }
        return opener;
    }

private:
    // Runs of length 1 to 3 of "*" or "_".
    static std::size_t key(const Run& run)
    {
        // Gives 0 to 2 for "*" and 3 to 5 for "_". A length outside 1 to 3 would give a wrong
        // index, so pairedRuns() skips longer runs before they get here.
        return (run.character == U'*' ? 0 : 3) + static_cast<std::size_t>(run.length() - 1);
    }

    std::vector<Run> runs_;
    std::array<std::vector<std::size_t>, 6> places_;
};

// Phase 2: emphasis pairs in the order of their closers.
std::vector<Pair> pairedRuns(const Working& w)
{
    // Positions before the start and after the end count as spaces, so a run at either edge needs
    // no special case.
    auto isSpaceAt = [&](qsizetype k) { return k < 0 || k >= w.size() || isInlineSpace(w.text[k]); };
    auto isPunctuationAt = [&](qsizetype k) {
        return k >= 0 && k < w.size() && Text::isPunctuationOrSymbol(w.text[k]);
    };
    std::vector<Pair> pairs;
    OpenerStack stack;
    qsizetype i = 0;
    while (i < w.size()) {
        if (!w.candidate[i]) {
            ++i;
            continue;
        }
        Run run{i, i, w.text[i]};
        while (run.end < w.size() && w.candidate[run.end] && w.text[run.end] == run.character) {
            ++run.end;
        }
        i = run.end;
        if (run.length() > 3) {
            continue;
        }
        const qsizetype prev = run.start - 1;
        const qsizetype next = run.end;
        // A run leans on the text beside it: `left` means text follows, `right` means text
        // precedes. Next to punctuation, the far side must be a space or punctuation too. In
        // "_(a)_" the first "_" is followed by "(", but the line start counts as a space, so it
        // can open.
        const bool left = !isSpaceAt(next) && (!isPunctuationAt(next) || isSpaceAt(prev) || isPunctuationAt(prev));
        const bool right = !isSpaceAt(prev) && (!isPunctuationAt(prev) || isSpaceAt(next) || isPunctuationAt(next));
        bool canOpen = left;
        bool canClose = right;
        // Underscores inside a word do nothing: in "snake_case_name" each is both left and right
        // with no punctuation near, so it can neither open nor close. The same places with "*" do
        // work, so "a*b*c" has an italic "b".
        if (run.character == U'_') {
            canOpen = left && (!right || isPunctuationAt(prev));
            canClose = right && (!left || isPunctuationAt(next));
        }
        // Closing is tried first, and a run that finds no opener may still open. In "a*b*c" the
        // first "*" could close, finds nothing and is pushed; the second then takes it.
        if (canClose) {
            if (std::optional<Run> opener = stack.takeMatching(run)) {
                pairs.push_back({*opener, run});
                continue;
            }
        }
        if (canOpen) {
            stack.push(run);
        }
    }
    return pairs;
}

// Phase 3: the text without the paired runs, and the marks mapped onto it.
Paragraph result(const Working& w, const std::vector<Pair>& pairs)
{
    std::vector<bool> deleted(w.text.size(), false);
    for (const Pair& pair : pairs) {
        for (const Run& run : {pair.opener, pair.closer}) {
            std::fill(deleted.begin() + run.start, deleted.begin() + run.end, true);
        }
    }
    // mapped[p]: p minus the deleted scalars before p, for p up to the length.
    std::vector<qsizetype> mapped(w.text.size() + 1, 0);
    std::u32string kept;
    kept.reserve(w.text.size());
    for (std::size_t p = 0; p < w.text.size(); ++p) {
        // For "**a**" the paired runs cover 0 to 2 and 3 to 5. mapped[2] is 0 and mapped[3] is 1,
        // so the bold mark becomes 0 to 1.
        mapped[p] = static_cast<qsizetype>(kept.size());
        if (!deleted[p]) {
            kept.push_back(w.text[p]);
        }
    }
    // The extra entry is needed because a code mark may end exactly at the end of the text.
    mapped[w.text.size()] = static_cast<qsizetype>(kept.size());

    std::vector<PageMark> marks;
    for (const PageMark& code : w.codeMarks) {
        marks.emplace_back(PageMark::Name::code, mapped[code.start], mapped[code.end]);
    }
    for (const Pair& pair : pairs) {
        const qsizetype from = mapped[pair.opener.end];
        const qsizetype to = mapped[pair.closer.start];
        const qsizetype length = pair.opener.length();
        // Three characters mean both styles, so a run of length 3 adds an italic and a bold mark
        // over the same range.
        if (length == 1 || length == 3) {
            marks.emplace_back(PageMark::Name::italic, from, to);
        }
        if (length == 2 || length == 3) {
            marks.emplace_back(PageMark::Name::bold, from, to);
        }
    }
    // If normalizing yields no value, the text is still returned, without marks.
    return {Text::fromScalars(kept),
        PageMark::normalized(marks).value_or(std::vector<PageMark>())};
}

} // namespace

Paragraph inlineText(const QString& text)
{
    // Must be a named local, since the builder and its scanners keep references to it. The Working
    // value owns its own text and does not depend on it.
    const std::u32string scalars = Text::scalars(text);
    const Working working = WorkingTextBuilder(scalars).build();
    return result(working, pairedRuns(working));
}

} // namespace tf::PageText
