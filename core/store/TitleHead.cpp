// For titles and ids in ASCII, ASCII's case ignored is the order's own: its
// index is walked. The others have no index in the order: their ids and
// titles are read off an index of their own and sorted, and only the rows
// that come first are read whole. Once the walk holds a screenful, a title
// outside ASCII can come before its last row only where it lower-cases to
// ASCII first: only the ranges of the index that start so are read. Short of
// a screenful, the others are walked in their code points' order, which
// their places follow closely enough (TitleStarts) to tell when the first
// are all read.

#include "core/store/TitleHead.h"

#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/store/IDArray.h"
#include "core/store/KeptWalk.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "core/store/TitleStarts.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <QByteArrayView>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace tf {

namespace {

// A to-do's place in the order, its title lower-cased and composed once.
struct Keyed {
    QString key;
    QString id;
};

Keyed keyed(const QString& title, QString id)
{
    return {Text::composedForm(Text::lowercased(title)), std::move(id)};
}

bool before(const Keyed& a, const Keyed& b)
{
    if (const int keys = Text::compareCodePoints(a.key, b.key))
        return keys < 0;
    return RecordOrder::plainText(a.id, b.id);
}

// The characters outside ASCII that lower-case or compose to a text that
// starts in ASCII: dotted capital I, Greek question mark, Greek varia,
// Kelvin sign.
constexpr char16_t startingInAscii[] = {0x0130, 0x037E, 0x1FEF, 0x212A};

// The first character of a UTF-8 text that starts outside ASCII, where it
// takes two or three bytes (as each of those does); else none.
std::optional<char16_t> firstOutsideAscii(QByteArrayView utf8)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() >= 2 && (byte(0) & 0xE0) == 0xC0)
        return char16_t(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    if (utf8.size() >= 3 && (byte(0) & 0xF0) == 0xE0)
        return char16_t(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    return std::nullopt;
}

// The ranges of titles, code points compared, that hold every title that
// may come before `asciiKey` (mayPrecede): those starting in ASCII up to its
// first character, and those starting with one of startingInAscii.
std::vector<std::pair<QString, QString>> rangesBefore(const QString& asciiKey)
{
    const char16_t first = asciiKey.isEmpty() ? 0 : asciiKey.front().unicode();
    std::vector<std::pair<QString, QString>> ranges{{QString(), QString(QChar(char16_t(first + 1)))}};
    for (const char16_t c : startingInAscii)
        ranges.emplace_back(QString(QChar(c)), QString(QChar(char16_t(c + 1))));
    return ranges;
}

// The rows read outside ASCII, and the keys of those that may come first.
struct OutsideRead {
    std::int64_t read = 0;
    std::vector<Keyed> candidates;
};

// Reads ids and titles, keeping those before `last`.
void readOutside(
    sql::Handle& h, const QString& sql, const sql::Arguments& arguments, const Keyed& last, OutsideRead& out)
{
    h.eachInPlace(sql, arguments, [&](const sql::LiveRow& row) {
        ++out.read;
        if (!TitleHead::mayPrecede(row.utf8(1), last.key))
            return;
        Keyed made = keyed(row.text(1), row.text(0));
        if (before(made, last))
            out.candidates.push_back(std::move(made));
    });
}

// The first `wanted` of `candidates` that `keep` keeps, in the order, read
// whole in growing batches in that order; none past a walk's bound.
std::optional<std::vector<TaskRecord>> firstKept(std::vector<Keyed> candidates, const QString& listID,
    std::size_t wanted, const HeadKeep& keep, sql::Handle& h)
{
    std::vector<TaskRecord> kept;
    std::size_t from = 0;
    std::size_t batch = wanted;
    while (kept.size() < wanted && from < candidates.size()) {
        if (from >= static_cast<std::size_t>(KeptWalk::lookedAtUpTo))
            return std::nullopt;
        const std::size_t to = std::min(candidates.size(), from + std::max<std::size_t>(batch, 1));
        const auto first = candidates.begin() + static_cast<std::ptrdiff_t>(from);
        std::partial_sort(first, candidates.begin() + static_cast<std::ptrdiff_t>(to), candidates.end(), before);
        IDArray ids;
        for (std::size_t i = from; i < to; ++i)
            ids.add(candidates[i].id);
        std::vector<TaskRecord> read
            = RowCoding::queryAll<TaskRecord>(h, StoreStatements::openOfListByID(), {ids.value(), listID});
        for (TaskRecord& task : read) {
            if (kept.size() < wanted && (!keep || keep(task)))
                kept.push_back(std::move(task));
        }
        from = to;
        batch *= 2;
    }
    return kept;
}

// The titles outside ASCII walked in their code points' order, each read
// kept until every place below its own is read. The walk runs in lanes: the
// plain one over all titles, passing over those raised or read apart, and one
// for each run of raised characters, begun once the places reach its least.
// The lane whose next place may start lowest goes on; the characters read
// apart are read range by range once the places reach their least.
class OutsideWalk {
public:
    OutsideWalk(QString condition, std::function<sql::Arguments(std::vector<sql::Value>)> arguments)
        : condition_(std::move(condition)), arguments_(std::move(arguments))
    {
        lanes_.push_back({});
        for (const TitleStarts::Range& run : TitleStarts::raisedRanges())
            lanes_.push_back({&run, codePoint(run.from), QString()});
        apartRead_.resize(TitleStarts::apart().size());
    }

    // The first `wanted` that `keep` keeps, as firstKept gives them.
    std::optional<std::vector<TaskRecord>> first(
        std::size_t wanted, const QString& listID, const HeadKeep& keep, sql::Handle& h)
    {
        std::size_t target = wanted;
        while (true) {
            if (!walkUntilSettled(target, h))
                return std::nullopt;
            std::optional<std::vector<TaskRecord>> kept = firstKept(settled_, listID, wanted, keep, h);
            if (!kept || kept->size() >= wanted || allRead())
                return kept;
            target *= 2;
        }
    }

private:
    struct Lane {
        // The raised run it walks; none for the plain lane.
        const TitleStarts::Range* raised = nullptr;
        QString afterTitle;
        QString afterID;
        bool begun = false;
        bool ended = false;
        // The first character of the next title unread.
        char32_t next = 0;
    };

    struct Waiting {
        char32_t start;
        Keyed keyed;
    };

    static constexpr char32_t beyond = std::numeric_limits<char32_t>::max();

    static bool later(const Waiting& a, const Waiting& b) { return a.start > b.start; }

    static char32_t placeStart(const Keyed& k)
    {
        if (k.key.isEmpty())
            return 0;
        const QChar first = k.key.front();
        if (first.isHighSurrogate() && k.key.size() > 1 && k.key[1].isLowSurrogate())
            return QChar::surrogateToUcs4(first, k.key[1]);
        return first.unicode();
    }

    static QString codePoint(char32_t c) { return Text::fromScalars(std::u32string_view(&c, 1)); }

    // The least code point past `c`, over the surrogates.
    static QString codePointAfter(char32_t c) { return codePoint(c + 1 == 0xD800 ? 0xE000 : c + 1); }

    // The least place a title the lane has not read may start with.
    static char32_t frontier(const Lane& lane)
    {
        if (lane.ended)
            return beyond;
        if (!lane.begun)
            return lane.raised ? lane.raised->lowest : 0;
        return lane.raised ? TitleStarts::raisedLeastFrom(lane.next) : TitleStarts::leastPlaceFrom(lane.next);
    }

    // The least place a title unread may start with, but for `except`'s.
    char32_t unreadFrontier(const Lane* except = nullptr) const
    {
        char32_t least = beyond;
        for (const Lane& lane : lanes_) {
            if (&lane != except)
                least = std::min(least, frontier(lane));
        }
        const auto ranges = TitleStarts::apart();
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (!apartRead_[i])
                least = std::min(least, ranges[i].lowest);
        }
        return least;
    }

    bool allRead() const { return unreadFrontier() == beyond; }

    void wait(Keyed keyed)
    {
        ++read_;
        waiting_.push_back({placeStart(keyed), std::move(keyed)});
        std::push_heap(waiting_.begin(), waiting_.end(), later);
    }

    // Every place below the unread ones' least is read: those waiting there
    // are settled.
    void settle()
    {
        const char32_t below = unreadFrontier();
        while (!waiting_.empty() && waiting_.front().start < below) {
            std::pop_heap(waiting_.begin(), waiting_.end(), later);
            settled_.push_back(std::move(waiting_.back().keyed));
            waiting_.pop_back();
        }
    }

    bool overBound() const { return read_ > TitleHead::outsideAsciiUpTo; }

    // Reads on until `target` are settled or every title is; false past the
    // bound of titles read.
    bool walkUntilSettled(std::size_t target, sql::Handle& h)
    {
        while (true) {
            if (overBound())
                return false;
            settle();
            if (settled_.size() >= target || allRead())
                return true;
            readLowest(h);
        }
    }

    // Reads on where the next place may start lowest: a range read apart
    // whole, or a lane until its next place may start past another's.
    void readLowest(sql::Handle& h)
    {
        Lane* lowest = &lanes_.front();
        for (Lane& lane : lanes_) {
            if (frontier(lane) < frontier(*lowest))
                lowest = &lane;
        }
        const auto ranges = TitleStarts::apart();
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (!apartRead_[i] && ranges[i].lowest <= frontier(*lowest)) {
                readApart(i, h);
                return;
            }
        }
        readLane(*lowest, unreadFrontier(lowest), h);
    }

    void readApart(std::size_t i, sql::Handle& h)
    {
        const TitleStarts::Range& range = TitleStarts::apart()[i];
        apartRead_[i] = true;
        h.eachInPlace(StoreStatements::openOutsideAsciiTitlesInRangeOfList(condition_),
            arguments_({codePoint(range.from), codePointAfter(range.to), TitleHead::outsideAsciiUpTo + 1}),
            [&](const sql::LiveRow& row) { wait(keyed(row.text(1), row.text(0))); });
    }

    // Reads a batch of the lane's titles, up to the first whose place may
    // start past `others`; the plain lane passes over a run raised or read
    // apart at once.
    void readLane(Lane& lane, char32_t others, sql::Handle& h)
    {
        constexpr std::int64_t batch = 256;
        std::int64_t rows = 0;
        bool stopped = false;
        const auto onRow = [&](const sql::LiveRow& row) {
            if (stopped)
                return;
            ++rows;
            const char32_t start = TitleStarts::firstOf(row.utf8(1));
            if (!lane.raised) {
                const TitleStarts::Range* over = TitleStarts::apartRange(start);
                if (!over)
                    over = TitleStarts::raisedRange(start);
                if (over) {
                    lane.afterTitle = codePointAfter(over->to);
                    lane.afterID.clear();
                    stopped = true;
                    return;
                }
            }
            lane.begun = true;
            lane.next = start;
            if (frontier(lane) > others) {
                stopped = true;
                return;
            }
            lane.afterTitle = row.text(1);
            lane.afterID = row.text(0);
            wait(keyed(lane.afterTitle, lane.afterID));
        };
        if (lane.raised) {
            h.eachInPlace(StoreStatements::openOutsideAsciiTitlesOfListAfterBelow(condition_),
                arguments_({lane.afterTitle, lane.afterID, codePointAfter(lane.raised->to), batch}), onRow);
        } else {
            h.eachInPlace(StoreStatements::openOutsideAsciiTitlesOfListAfter(condition_),
                arguments_({lane.afterTitle, lane.afterID, batch}), onRow);
        }
        lane.begun = true;
        if (!stopped && rows < batch)
            lane.ended = true;
    }

    QString condition_;
    std::function<sql::Arguments(std::vector<sql::Value>)> arguments_;
    std::vector<Lane> lanes_;
    std::vector<bool> apartRead_;
    std::vector<Waiting> waiting_;
    std::vector<Keyed> settled_;
    std::int64_t read_ = 0;
};

// The first `wanted` of two runs in the order.
std::vector<TaskRecord> merged(std::vector<TaskRecord> a, std::vector<TaskRecord> b, std::size_t wanted)
{
    std::vector<std::pair<Keyed, TaskRecord>> all;
    all.reserve(a.size() + b.size());
    for (std::vector<TaskRecord>* run : {&a, &b}) {
        for (TaskRecord& task : *run)
            all.emplace_back(keyed(task.title, task.id), std::move(task));
    }
    std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return before(x.first, y.first); });
    std::vector<TaskRecord> out;
    for (std::size_t i = 0; i < std::min(wanted, all.size()); ++i)
        out.push_back(std::move(all[i].second));
    return out;
}

} // namespace

TitleHead::TitleHead(QString listID, QString condition, std::vector<sql::Value> values)
    : listID_(std::move(listID)), condition_(std::move(condition)), values_(std::move(values))
{
}

bool TitleHead::mayPrecede(QByteArrayView utf8Title, QStringView asciiKey)
{
    if (utf8Title.isEmpty())
        return true;
    if (asciiKey.isEmpty())
        return false;
    const auto c = static_cast<unsigned char>(utf8Title.front());
    if (c >= 0x80) {
        const std::optional<char16_t> first = firstOutsideAscii(utf8Title);
        return first && std::find(std::begin(startingInAscii), std::end(startingInAscii), *first)
            != std::end(startingInAscii);
    }
    const char16_t lower = c >= 'A' && c <= 'Z' ? char16_t(c + 0x20) : char16_t(c);
    return lower <= asciiKey.front().unicode();
}

std::optional<std::vector<TaskRecord>> TitleHead::walked(
    std::size_t wanted, const HeadKeep& keep, sql::Handle& h) const
{
    std::optional<std::vector<TaskRecord>> ascii
        = KeptWalk(StoreStatements::openAsciiByTitleOfListFrom(condition_), listID_, keep, values_).walk(h, wanted);
    if (!ascii)
        return std::nullopt;
    // Past the walk's last row nothing outside ASCII is wanted: only the
    // titles that may come before it are read.
    std::optional<Keyed> last;
    if (ascii->size() == wanted && !ascii->empty())
        last = keyed(ascii->back().title, ascii->back().id);
    std::optional<std::vector<TaskRecord>> kept;
    if (last) {
        OutsideRead outside;
        for (const auto& [from, to] : rangesBefore(last->key)) {
            readOutside(h, StoreStatements::openOutsideAsciiTitlesInRangeOfList(condition_),
                arguments({from, to, outsideAsciiUpTo + 1}), *last, outside);
        }
        if (outside.read > outsideAsciiUpTo)
            return std::nullopt;
        kept = firstKept(std::move(outside.candidates), listID_, wanted, keep, h);
    } else {
        kept = OutsideWalk(condition_, [this](std::vector<sql::Value> after) { return arguments(std::move(after)); })
                   .first(wanted, listID_, keep, h);
    }
    if (!kept)
        return std::nullopt;
    return merged(std::move(*ascii), std::move(*kept), wanted);
}

sql::Arguments TitleHead::arguments(std::vector<sql::Value> after) const
{
    std::vector<sql::Value> all = values_;
    all.push_back(listID_);
    all.insert(all.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    return sql::Arguments(std::move(all));
}

std::vector<TaskRecord> TitleHead::sorted(
    const QString& sql, const sql::Arguments& arguments, std::size_t wanted, sql::Handle& h) const
{
    std::vector<Keyed> all;
    h.eachInPlace(sql, arguments, [&](const sql::LiveRow& row) { all.push_back(keyed(row.text(1), row.text(0))); });
    return firstKept(std::move(all), listID_, wanted, {}, h).value_or(std::vector<TaskRecord>());
}

} // namespace tf
