/*
 * Finds the pair of named weights around the given one and interpolates between them, holding
 * values beyond either end at Thin or Black.
 */
#include "app/due/SystemWeight.h"

#include <array>
#include <cmath>
#include <utility>

namespace tf::app {

QFont::Weight systemWeight(double weight)
{
    static constexpr std::array<std::pair<double, double>, 9> named{{
        {-0.8, 100}, {-0.6, 200}, {-0.4, 300}, {0, 400}, {0.23, 500}, {0.3, 600}, {0.4, 700}, {0.56, 800}, {0.62, 900}}};
    // NaN fails every comparison below and would otherwise come out as Black.
    if (std::isnan(weight)) {
        return QFont::Normal;
    }
    if (weight <= named.front().first) {
        return QFont::Thin;
    }
    for (std::size_t i = 1; i < named.size(); ++i) {
        const auto [lo, loWeight] = named[i - 1];
        const auto [hi, hiWeight] = named[i];
        if (weight <= hi) {
            // For 0.27 between 0.23 and 0.3, t is about 0.57, which gives 500 + 57 = 557.
            const double t = (weight - lo) / (hi - lo);
            return QFont::Weight(int(std::lround(loWeight + t * (hiWeight - loWeight))));
        }
    }
    return QFont::Black;
}

} // namespace tf::app
