/*
 * Splits the indexes 0 to count - 1 into rows in order: 5 gives {0, 1}, {2, 3} and a wide {4},
 * zero or less none.
 */
#include "core/present/AttachmentGrid.h"

namespace tf::AttachmentGrid {

std::vector<Row> rows(int count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return {Row{{0}, alone}};
    std::vector<Row> out;
    for (int k = 0; k < count; k += 2) {
        if (k + 1 < count)
            out.push_back(Row{{k, k + 1}, paired});
        else
            out.push_back(Row{{k}, wideLast});
    }
    return out;
}

} // namespace tf::AttachmentGrid
