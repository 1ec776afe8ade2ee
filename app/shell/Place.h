#pragma once

#include "app/shell/Selection.h"

#include <QStringList>

namespace tf::app {

// One entry of a window's back and forward history: what it showed and the
// to-dos selected there, in order.
struct Place {
    Selection selection;
    QStringList taskIDs;

    bool operator==(const Place&) const = default;
};

} // namespace tf::app
