// For titles and ids in ASCII, ASCII's case ignored is the order's own: its
// index is walked. The others have no index in the order: their ids and
// titles are walked off an index of their own in their code points' order,
// which their places follow closely enough (TitleStarts) to tell when those
// that come first are all read: those before the walk's last row, where it
// holds a screenful, else the first screenful of their own. Only the rows
// that come first are read whole.

#include "core/store/TitleHead.h"

#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/store/IDArray.h"
#include "core/store/KeptWalk.h"
#include "core/store/RowCoding.h"
#include "core/store/ScreenedWalk.h"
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
    return {RecordOrder::titleKey(title), std::move(id)};
}

bool before(const Keyed& a, const Keyed& b)
{
    if (const int keys = Text::compareCodePoints(a.key, b.key))
        return keys < 0;
    return RecordOrder::plainText(a.id, b.id);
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

    // Those that come before `last`, read once no title unread can; none past
    // the bound of titles read.
    std::optional<std::vector<Keyed>> allBefore(const Keyed& last, sql::Handle& h)
    {
        const char32_t start = placeStart(last);
        readUpTo_ = start;
        while (unreadFrontier() <= start) {
            if (overBound())
                return std::nullopt;
            readLowest(h);
        }
        if (overBound())
            return std::nullopt;
        std::vector<Keyed> out;
        for (Keyed& k : settled_) {
            if (before(k, last))
                out.push_back(std::move(k));
        }
        for (std::vector<Waiting>* read : {&waiting_, &fresh_}) {
            for (Waiting& w : *read) {
                if (before(w.keyed, last))
                    out.push_back(std::move(w.keyed));
            }
        }
        return out;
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
        // Growing, so that a lane read long costs few statements.
        std::int64_t batch = 128;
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

    // Kept apart from those waiting until the next settling, which most of
    // them pass at once.
    void wait(Keyed keyed)
    {
        ++read_;
        fresh_.push_back({placeStart(keyed), std::move(keyed)});
    }

    // Every place below the unread ones' least is read: those waiting there
    // are settled.
    void settle()
    {
        const char32_t below = unreadFrontier();
        for (Waiting& w : fresh_) {
            if (w.start < below) {
                settled_.push_back(std::move(w.keyed));
            } else {
                waiting_.push_back(std::move(w));
                std::push_heap(waiting_.begin(), waiting_.end(), later);
            }
        }
        fresh_.clear();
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
        readLane(*lowest, std::min(unreadFrontier(lowest), readUpTo_), h);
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
        const std::int64_t batch = lane.batch;
        lane.batch = std::min<std::int64_t>(batch * 2, 4096);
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
    std::vector<Waiting> fresh_;
    std::vector<Waiting> waiting_;
    std::vector<Keyed> settled_;
    std::int64_t read_ = 0;
    // No lane reads on past the titles whose places may start here.
    char32_t readUpTo_ = beyond;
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

std::optional<std::vector<TaskRecord>> TitleHead::walked(
    std::size_t wanted, const HeadKeep& keep, sql::Handle& h, const std::optional<RowScreen>& screen) const
{
    std::optional<std::vector<TaskRecord>> ascii = keep && screen
        ? ScreenedWalk(StoreStatements::screenedOpenAsciiByTitleOfListFrom(*screen, condition_), listID_, *screen,
              keep, values_)
              .walk(h, wanted)
        : KeptWalk(StoreStatements::openAsciiByTitleOfListFrom(condition_), listID_, keep, values_).walk(h, wanted);
    if (!ascii)
        return std::nullopt;
    // Past the walk's last row nothing outside ASCII is wanted: only the
    // titles that may come before it are read.
    std::optional<Keyed> last;
    if (ascii->size() == wanted && !ascii->empty())
        last = keyed(ascii->back().title, ascii->back().id);
    OutsideWalk outside(condition_, [this](std::vector<sql::Value> after) { return arguments(std::move(after)); });
    std::optional<std::vector<TaskRecord>> kept;
    if (last) {
        std::optional<std::vector<Keyed>> before = outside.allBefore(*last, h);
        if (!before)
            return std::nullopt;
        kept = firstKept(std::move(*before), listID_, wanted, keep, h);
    } else {
        kept = outside.first(wanted, listID_, keep, h);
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
