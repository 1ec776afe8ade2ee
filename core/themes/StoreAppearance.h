#pragma once

#include "core/themes/Appearance.h"

namespace tf {
class Store;
}

namespace tf::themes {

// The signed-in user's appearance, read afresh from the store's settings.
// Never fails: a setting that cannot be read counts as never stored.
Appearance appearance(const Store& store);

} // namespace tf::themes
