#pragma once

#include "platform/sql/Handle.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace tf {

// The full-text indexes' merges, in small steps: the search index's and
// the titles' tags' (TagSectionHeads). An index keeps what each statement
// adds to it as a segment of its own; left to itself it merges them in
// bursts (a whole level once enough have piled up), each inside whichever
// statement of a write happens to trip it. Their own merging is off (the
// "v36 search merges in steps" and "v40 title tags" schema steps): a write
// that added to an index ends with a few steps of a few pages each, until
// none is due or the budget is spent, so segments never pile up and no
// statement carries a level's merge. The work left over goes into the next
// writes.
// The budget is a millisecond, or a quarter of the write's own time when
// that is longer, so that a large import merges most of what it added
// before it commits instead of leaving it to the small writes after it.
class SearchMerge {
public:
    // The least a write may spend on its steps, and one step's output.
    static constexpr std::chrono::microseconds leastBudget{1000};
    static constexpr int pagesPerStep = 8;

    // Notes the index's writes so far: made before a write's own statements.
    explicit SearchMerge(sql::Handle& h);

    // After the write's own statements: when they added to the index,
    // merges step by step until no step is due or the budget is spent.
    void afterWrite();

    // One step of about `pages` pages of merged output of the search index
    // (a word's entries are never split, so a common word may take a few
    // more); false when no level of the index holds enough segments to
    // merge.
    static bool step(sql::Handle& h, int pages = pagesPerStep);

private:
    sql::Handle& h_;
    // Each index's page writes so far.
    std::vector<std::uint64_t> writesBefore_;
    std::chrono::steady_clock::time_point writeStart_;
};

} // namespace tf
