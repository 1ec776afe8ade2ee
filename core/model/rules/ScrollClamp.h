#pragma once

#include <optional>

namespace tf {

// How far the to-do table's scroll position may go.
namespace ScrollClamp {

// The corrected top offset, or nothing when the wanted one is allowed.
std::optional<double> top(double wanted, double contentHeight, double viewHeight, double insetTop,
    double insetBottom);

} // namespace ScrollClamp

} // namespace tf
