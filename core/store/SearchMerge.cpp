/*
 * Merges at the end of a write by watching page-write counters: the constructor stores one count
 * per index, and a count that has grown since marks that index as due. The same counters tell
 * whether a step did anything.
 */
#include "core/store/SearchMerge.h"

#include <algorithm>

namespace tf {

namespace {

// Each full-text index, and the table of its pages: a flush of new entries
// or a merge step writes to it, and nothing else does.
struct Index {
    const char* table;
    const char* pages;
};

constexpr Index indexes[] = {{"search", "search_data"}, {"title_tags", "title_tags_data"}};

std::uint64_t pageWrites(sql::Handle& h, const Index& index)
{
    return h.writeCount(QString::fromLatin1(index.pages));
}

bool stepOf(sql::Handle& h, const Index& index, int pages)
{
    const std::uint64_t before = pageWrites(h, index);
    // FTS5 takes commands as inserts into the column named after the table; with a positive page
    // count it merges only levels holding enough segments.
    h.execute(QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('merge', ?)").arg(QLatin1String(index.table)), {pages});
    return pageWrites(h, index) != before;
}

} // namespace

SearchMerge::SearchMerge(sql::Handle& h) : h_(h), writeStart_(std::chrono::steady_clock::now())
{
    for (const Index& index : indexes)
        writesBefore_.push_back(pageWrites(h, index));
}

void SearchMerge::afterWrite()
{
    std::vector<const Index*> due;
    for (std::size_t i = 0; i < std::size(indexes); ++i) {
        if (pageWrites(h_, indexes[i]) != writesBefore_[i])
            due.push_back(&indexes[i]);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::max<std::chrono::steady_clock::duration>(leastBudget, (start - writeStart_) / 4);
    // Due indexes take turns, one step each, and the clock is read between rounds, so the last
    // round may overrun. A write of 40 ms gets 10 ms, one of 2 ms gets the 1 ms minimum.
    while (!due.empty() && std::chrono::steady_clock::now() - start < budget)
        std::erase_if(due, [&](const Index* index) { return !stepOf(h_, *index, pagesPerStep); });
}

bool SearchMerge::step(sql::Handle& h, int pages)
{
    return stepOf(h, indexes[0], pages);
}

} // namespace tf
