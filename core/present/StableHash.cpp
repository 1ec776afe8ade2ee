/*
 * Turns a text's hash into a hue: 450 gives 90 / 360 = 0.25.
 */
#include "core/present/StableHash.h"

namespace tf::StableHash {

double hue(const QString& text)
{
    return static_cast<double>(fnv1a(text) % 360) / 360.0;
}

} // namespace tf::StableHash
