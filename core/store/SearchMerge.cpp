#include "core/store/SearchMerge.h"

#include <algorithm>

namespace tf {

namespace {

// The table of the index's pages: a flush of new entries or a merge step
// writes to it, and nothing else does.
const QString indexPages = QStringLiteral("search_data");

} // namespace

SearchMerge::SearchMerge(sql::Handle& h)
    : h_(h), writesBefore_(h.writeCount(indexPages)), writeStart_(std::chrono::steady_clock::now())
{
}

void SearchMerge::afterWrite()
{
    if (h_.writeCount(indexPages) == writesBefore_)
        return;
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::max<std::chrono::steady_clock::duration>(leastBudget, (start - writeStart_) / 4);
    while (step(h_) && std::chrono::steady_clock::now() - start < budget) {
    }
}

bool SearchMerge::step(sql::Handle& h, int pages)
{
    const std::uint64_t before = h.writeCount(indexPages);
    h.execute(QStringLiteral("INSERT INTO search (search, rank) VALUES ('merge', ?)"), {pages});
    return h.writeCount(indexPages) != before;
}

} // namespace tf
