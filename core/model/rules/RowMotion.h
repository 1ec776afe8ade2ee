#pragma once

#include <cstdint>
#include <vector>

namespace tf {

// Whether the to-do table may animate a change by sliding rows: only when
// nothing above the first row in view moves.
namespace RowMotion {

bool slides(const std::vector<int64_t>& removals, const std::vector<int64_t>& insertions, int64_t firstInView);

} // namespace RowMotion

} // namespace tf
