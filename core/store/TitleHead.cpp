// For titles and ids in ASCII, ASCII's case ignored is the order's own: its
// index is walked. The others have no index in the order: their ids and
// titles are read off an index of their own and sorted, and only the rows
// that come first are read whole. Once the walk holds a screenful, a title
// outside ASCII can come before its last row only where it lower-cases to
// ASCII first: only the ranges of the index that start so are read.

#include "core/store/TitleHead.h"

#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/store/IDArray.h"
#include "core/store/KeptWalk.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <QByteArrayView>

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

// Reads ids and titles, keeping those before `last` (every one without it).
void readOutside(sql::Handle& h, const QString& sql, const sql::Arguments& arguments, const std::optional<Keyed>& last,
    OutsideRead& out)
{
    h.eachInPlace(sql, arguments, [&](const sql::LiveRow& row) {
        ++out.read;
        if (last && !TitleHead::mayPrecede(row.utf8(1), last->key))
            return;
        Keyed made = keyed(row.text(1), row.text(0));
        if (!last || before(made, *last))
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
    OutsideRead outside;
    if (last) {
        for (const auto& [from, to] : rangesBefore(last->key)) {
            readOutside(h, StoreStatements::openOutsideAsciiTitlesInRangeOfList(condition_),
                arguments({from, to, outsideAsciiUpTo + 1}), last, outside);
        }
    } else {
        readOutside(h, StoreStatements::openOutsideAsciiTitlesOfList(condition_), arguments({outsideAsciiUpTo + 1}),
            last, outside);
    }
    if (outside.read > outsideAsciiUpTo)
        return std::nullopt;
    std::optional<std::vector<TaskRecord>> kept = firstKept(std::move(outside.candidates), listID_, wanted, keep, h);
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
