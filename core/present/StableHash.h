#pragma once

// The hash itself lives with the model's values, so that every program
// derives the same numbers; presentation adds what it draws from it.
#include "core/model/values/StableHash.h"

#include <QString>

namespace tf::StableHash {

// A whole number of degrees over 360, in [0, 1).
double hue(const QString& text);

} // namespace tf::StableHash
