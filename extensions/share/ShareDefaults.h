#pragma once

#include <QString>

#include <optional>

namespace tf::share::ShareDefaults {

// "share.lastList" of the container's defaults in `base` (none: the group
// container): the list chosen at the last successful Add. None when unset
// or the defaults cannot be opened.
std::optional<QString> lastList(const std::optional<QString>& base);
// False when the defaults cannot be written.
bool setLastList(const QString& listID, const std::optional<QString>& base);

} // namespace tf::share::ShareDefaults
