// A list's to-dos in store order. Decoding the rows costs far more than
// finding them in the index, so a long list is read in interleaved shares at
// once on the part threads (every share walks the whole index and decodes
// its own rows alone), and the shares, each in store order, are merged.

#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <algorithm>
#include <thread>

namespace tf {

namespace {

constexpr int rowsPerPart = 2500;
constexpr int maxParts = 4;

int partsForLongList()
{
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(maxParts, cores);
}

// Whether the list holds rows enough for two parts, told by the index alone.
bool isLong(sql::Handle& h, const QString& listID)
{
    return partsForLongList() > 1 && h.queryOne(StoreStatements::taskAtPlaceOfList(), {listID, 2 * rowsPerPart - 1});
}

// The shares' rows in store order; no two rows are equal in it.
std::vector<TaskRecord> merged(std::vector<std::vector<TaskRecord>> shares)
{
    std::size_t rows = 0;
    for (const std::vector<TaskRecord>& share : shares)
        rows += share.size();
    std::vector<TaskRecord> out;
    out.reserve(rows);
    std::vector<std::size_t> next(shares.size(), 0);
    while (out.size() < rows) {
        std::size_t least = shares.size();
        for (std::size_t s = 0; s < shares.size(); ++s) {
            if (next[s] < shares[s].size()
                && (least == shares.size() || inStoreOrder(shares[s][next[s]], shares[least][next[least]])))
                least = s;
        }
        out.push_back(std::move(shares[least][next[least]++]));
    }
    return out;
}

} // namespace

std::vector<TaskRecord> Store::tasks(const QString& listID) const
{
    std::optional<std::vector<TaskRecord>> whole = read([&](sql::Handle& h) -> std::optional<std::vector<TaskRecord>> {
        if (isLong(h, listID))
            return std::nullopt;
        return tasks(listID, h);
    });
    if (whole)
        return std::move(*whole);
    const int parts = partsForLongList();
    return merged(db_.readInParts([&](sql::Handle&) { return parts; },
        [&](int part, sql::Handle& h) {
            return RowCoding::queryAll<TaskRecord>(h, StoreStatements::tasksOfListShare(), {listID, parts, part});
        }));
}

std::vector<TaskRecord> Store::tasks(const QString& listID, sql::Handle& h)
{
    // Counted in the same read, so the count is the rows'.
    const auto count = static_cast<std::size_t>(taskCount(listID, h));
    return RowCoding::queryAll<TaskRecord>(h, StoreStatements::tasksOfList(), {listID}, count);
}

bool Store::holdsMoreThan(const QString& listID, std::int64_t count, sql::Handle& h)
{
    return h.queryOne(StoreStatements::taskAtPlaceOfList(), {listID, count}).has_value();
}

} // namespace tf
