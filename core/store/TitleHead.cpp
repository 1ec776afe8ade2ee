// For titles and ids in ASCII, ASCII's case ignored is the order's own: its
// index is walked. The others are walked off an index of their stored keys
// ("title_key", which the store writes with each to-do), code points
// compared, then the ids; the two walks are merged.

#include "core/store/TitleHead.h"

#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/store/IDArray.h"
#include "core/store/KeptWalk.h"
#include "core/store/RowCoding.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <algorithm>
#include <iterator>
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

// The first `wanted` of `candidates` still open in the list, in the order,
// read whole in growing batches in that order; none past a walk's bound.
std::optional<std::vector<TaskRecord>> firstOpen(
    std::vector<Keyed> candidates, const QString& listID, std::size_t wanted, sql::Handle& h)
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
            = RowCoding::queryAllInPlaces<TaskRecord>(h, StoreStatements::openOfListByID(), {ids.value(), listID});
        for (TaskRecord& task : read) {
            if (kept.size() < wanted)
                kept.push_back(std::move(task));
        }
        from = to;
        batch *= 2;
    }
    return kept;
}

// The statements of one of the two indexes a walk by title takes.
struct TitleIndex {
    QString (*plain)(const QString& condition);
    QString (*screened)(const RowScreen& screen, const QString& condition);
};

// The first `wanted` that `keep` keeps off the index, in its order; through
// a screen within `budget` where one is given.
std::optional<std::vector<TaskRecord>> walkOff(const TitleIndex& index, const QString& condition,
    const std::vector<sql::Value>& values, const QString& listID, std::size_t wanted, const HeadKeep& keep,
    sql::Handle& h, const std::optional<RowScreen>& screen, ScreenedWalk::Budget* budget)
{
    if (keep && screen) {
        const ScreenedWalk walk(index.screened(*screen, condition), listID, *screen, keep, values);
        return budget ? walk.walkWithin(h, wanted, {}, *budget) : walk.walk(h, wanted);
    }
    return KeptWalk(index.plain(condition), listID, keep, values).walk(h, wanted);
}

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
    return walkedBoth(wanted, keep, h, screen, nullptr);
}

std::optional<std::vector<TaskRecord>> TitleHead::walkedWithin(std::size_t wanted, const HeadKeep& keep,
    sql::Handle& h, const RowScreen& screen, ScreenedWalk::Budget& budget) const
{
    return walkedBoth(wanted, keep, h, screen, &budget);
}

std::optional<std::vector<TaskRecord>> TitleHead::walkedBoth(std::size_t wanted, const HeadKeep& keep,
    sql::Handle& h, const std::optional<RowScreen>& screen, ScreenedWalk::Budget* budget) const
{
    static const TitleIndex ascii{StoreStatements::openAsciiByTitleOfListFrom,
        StoreStatements::screenedOpenAsciiByTitleOfListFrom};
    static const TitleIndex outside{StoreStatements::openOutsideAsciiByTitleKeyOfListFrom,
        StoreStatements::screenedOpenOutsideAsciiByTitleKeyOfListFrom};
    std::optional<std::vector<TaskRecord>> inAscii
        = walkOff(ascii, condition_, values_, listID_, wanted, keep, h, screen, budget);
    if (!inAscii)
        return std::nullopt;
    // Past a screenful's last row in ASCII nothing outside it is wanted.
    QString condition = condition_;
    std::vector<sql::Value> values = values_;
    if (inAscii->size() == wanted && !inAscii->empty()) {
        const TaskRecord& last = inAscii->back();
        const QString before = QStringLiteral("(title_key, id) < (?, ?)");
        condition = condition.isEmpty() ? before : QStringLiteral("(%1) AND %2").arg(condition, before);
        values.emplace_back(RecordOrder::titleKey(last.title));
        values.emplace_back(last.id);
    }
    std::optional<std::vector<TaskRecord>> others
        = walkOff(outside, condition, values, listID_, wanted, keep, h, screen, budget);
    if (!others)
        return std::nullopt;
    return merged(std::move(*inAscii), std::move(*others), wanted);
}

std::vector<TaskRecord> TitleHead::sorted(
    const QString& sql, const sql::Arguments& arguments, std::size_t wanted, sql::Handle& h) const
{
    std::vector<Keyed> all;
    h.eachInPlace(sql, arguments, [&](const sql::LiveRow& row) { all.push_back(keyed(row.text(1), row.text(0))); });
    return firstOpen(std::move(all), listID_, wanted, h).value_or(std::vector<TaskRecord>());
}

} // namespace tf
