#pragma once

#include "core/model/values/Text.h"

#include <QString>

namespace tf {

// Ids in plain text order (Text::comparePlain), as keys of the watch's maps
// and sets, so that walking one visits its ids in ascending order.
struct IDOrder {
    bool operator()(const QString& a, const QString& b) const { return Text::plainLess(a, b); }
};

} // namespace tf
