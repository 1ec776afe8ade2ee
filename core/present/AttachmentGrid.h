#pragma once

#include <vector>

namespace tf {

// Attachment previews of the detail pane, laid out in rows of one or two.
namespace AttachmentGrid {

struct Row {
    std::vector<int> items; // attachment indexes
    double height = 0;
    bool operator==(const Row&) const = default;
};

inline constexpr double alone = 170, paired = 104, wideLast = 130;
inline constexpr double rowGap = 12, columnGap = 10;

// A lone preview is tall; otherwise pairs, and an odd count ends with one wide preview.
std::vector<Row> rows(int count);

} // namespace AttachmentGrid
} // namespace tf
