#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace tf::app {

// Sorting thousands of texts in the order a JSON object keeps its keys,
// UTF-16 unit by unit: the report's titles. Each text's first sixteen
// units are packed into four integers, which settle most comparisons; only
// texts that share them compare whole.
class KeyOrder {
public:
    // The positions of `texts` in that order, equal texts by position.
    static std::vector<std::size_t> sorted(const std::vector<const QString*>& texts);
};

} // namespace tf::app
