/*
 * Allows sliding only if no removed or inserted row index is smaller than `firstInView`; an index
 * equal to it passes.
 */
#include "core/model/rules/RowMotion.h"

#include <algorithm>

namespace tf::RowMotion {

bool slides(const std::vector<int64_t>& removals, const std::vector<int64_t>& insertions, int64_t firstInView)
{
    const auto above = [firstInView](int64_t row) { return row < firstInView; };
    return std::none_of(removals.begin(), removals.end(), above)
        && std::none_of(insertions.begin(), insertions.end(), above);
}

} // namespace tf::RowMotion
