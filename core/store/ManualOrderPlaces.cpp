#include "core/store/ManualOrderPlaces.h"

#include "core/model/rules/RecordOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tf {

namespace {

constexpr std::ptrdiff_t unplaced = -1;

// A name's ends and length, mixed: ids differ in their last characters,
// and the rare names that tie are told apart whole.
std::size_t hashOf(QStringView name)
{
    const auto size = static_cast<std::size_t>(name.size());
    const std::size_t part = std::min<std::size_t>(size, 4);
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::memcpy(&first, name.data(), part * sizeof(char16_t));
    std::memcpy(&last, name.data() + (size - part), part * sizeof(char16_t));
    std::uint64_t mixed = (last ^ std::rotl(first, 29) ^ size) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32));
}

// The to-dos asked about by their ids' hashes, open addressing: small
// enough to stay in the cache while the names are walked.
class Asked {
public:
    explicit Asked(const std::vector<TaskRecord>& open)
        : open_(open), slots_(std::bit_ceil(2 * open.size() + 2), empty), mask_(slots_.size() - 1),
          hashes_(open.size())
    {
        for (std::size_t i = 0; i < open.size(); ++i) {
            hashes_[i] = hashOf(open[i].id);
            std::size_t slot = hashes_[i] & mask_;
            while (slots_[slot] != empty)
                slot = (slot + 1) & mask_;
            slots_[slot] = static_cast<std::int32_t>(i);
        }
    }

    // The to-do the name names, if asked about; else open.size().
    std::size_t find(QStringView name, std::size_t hash) const
    {
        for (std::size_t slot = hash & mask_; slots_[slot] != empty; slot = (slot + 1) & mask_) {
            const auto i = static_cast<std::size_t>(slots_[slot]);
            if (hashes_[i] == hash && open_[i].id == name)
                return i;
        }
        return open_.size();
    }

private:
    static constexpr std::int32_t empty = -1;

    const std::vector<TaskRecord>& open_;
    std::vector<std::int32_t> slots_;
    std::size_t mask_;
    std::vector<std::size_t> hashes_;
};

} // namespace

ManualOrderPlaces::ManualOrderPlaces(QString preferenceID, sql::Handle& h) : names_(std::move(preferenceID), h) {}

std::optional<std::vector<TaskRecord>> ManualOrderPlaces::first(std::vector<TaskRecord> open, std::size_t rows)
{
    if (!tableTried_ && !read_.empty() && walked_ >= walksBeforeTable * read_.size()) {
        tableTried_ = true;
        fillTable();
    }
    std::optional<std::vector<std::ptrdiff_t>> found
        = table_.empty() ? walkedPlaces(open, rows) : std::optional(tabledPlaces(open));
    if (!found)
        return std::nullopt;
    const std::vector<std::ptrdiff_t>& places = *found;
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> order;
    order.reserve(open.size());
    for (std::size_t i = 0; i < open.size(); ++i)
        order.emplace_back(places[i], i);
    const auto unnamed = std::partition(order.begin(), order.end(), [](const auto& p) { return p.first != unplaced; });
    std::sort(order.begin(), unnamed);
    // Short of the rows, the names are all read: the rest are named nowhere.
    std::sort(unnamed, order.end(),
        [&](const auto& a, const auto& b) { return RecordOrder::recent(open[a.second], open[b.second]); });
    std::vector<TaskRecord> first;
    first.reserve(std::min(rows, open.size()));
    for (std::size_t k = 0; k < order.size() && first.size() < rows; ++k)
        first.push_back(std::move(open[order[k].second]));
    return first;
}

std::optional<std::vector<std::ptrdiff_t>> ManualOrderPlaces::walkedPlaces(
    const std::vector<TaskRecord>& open, std::size_t rows)
{
    std::vector<std::ptrdiff_t> places(open.size(), unplaced);
    const Asked asked(open);
    std::size_t placed = 0;
    // Once `rows` of them are placed, any other is placed after them, if at
    // all.
    for (std::size_t at = 0; placed < std::min(rows, open.size()); ++at, ++walked_) {
        if (at == namesReadUpTo)
            return std::nullopt;
        const Name* name = nameAt(at);
        if (!name)
            break;
        const std::size_t i = asked.find(name->text, name->hash);
        if (i < open.size() && places[i] == unplaced) {
            places[i] = static_cast<std::ptrdiff_t>(at);
            ++placed;
        }
    }
    return places;
}

std::size_t ManualOrderPlaces::slotOf(QStringView text, std::size_t hash) const
{
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = hash & mask;
    while (table_[slot] != unplaced) {
        const Name& kept = read_[static_cast<std::size_t>(table_[slot])];
        if (kept.hash == hash && kept.text == text)
            break;
        slot = (slot + 1) & mask;
    }
    return slot;
}

std::vector<std::ptrdiff_t> ManualOrderPlaces::tabledPlaces(const std::vector<TaskRecord>& open) const
{
    std::vector<std::ptrdiff_t> places(open.size(), unplaced);
    for (std::size_t i = 0; i < open.size(); ++i)
        places[i] = table_[slotOf(open[i].id, hashOf(open[i].id))];
    return places;
}

void ManualOrderPlaces::fillTable()
{
    if (nameAt(namesReadUpTo))
        return;
    table_.assign(std::bit_ceil(2 * read_.size() + 2), static_cast<std::int32_t>(unplaced));
    for (std::size_t at = 0; at < read_.size(); ++at) {
        std::int32_t& slot = table_[slotOf(read_[at].text, read_[at].hash)];
        if (slot == unplaced)
            slot = static_cast<std::int32_t>(at);
    }
}

const ManualOrderPlaces::Name* ManualOrderPlaces::nameAt(std::size_t at)
{
    while (at >= read_.size() && !whole_) {
        const std::optional<QStringView> name = names_.next();
        if (!name) {
            whole_ = true;
            break;
        }
        read_.push_back({*name, hashOf(*name)});
    }
    return at < read_.size() ? &read_[at] : nullptr;
}

} // namespace tf
