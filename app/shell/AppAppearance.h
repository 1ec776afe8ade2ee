#pragma once

#include "core/themes/Appearance.h"

namespace tf::kit {
class AppearanceService;
}

// The program's light or dark state and how the user's choice sets it.
namespace tf::app {

// Whether the program draws dark now: the user's choice, else the desktop's.
bool appearanceIsDark(const kit::AppearanceService& service);

// Follows the user's mode: light and dark hold whatever the desktop does,
// system follows the desktop. Sets the service's choice and a light or dark
// application palette, each only when it differs from the one in force.
void applyAppearance(kit::AppearanceService& service, Appearance::Mode mode);

} // namespace tf::app
