#include "app/shell/AppAppearance.h"

#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/ApplicationPalette.h"

namespace tf::app {

bool appearanceIsDark(const kit::AppearanceService& service)
{
    return service.isDark();
}

void applyAppearance(kit::AppearanceService& service, Appearance::Mode mode)
{
    std::optional<bool> wanted;
    if (mode != Appearance::Mode::system) {
        wanted = mode == Appearance::Mode::dark;
    }
    if (service.override() != wanted) {
        service.setOverride(wanted);
    }
    kit::ApplicationPalette::show(service.isDark());
}

} // namespace tf::app
