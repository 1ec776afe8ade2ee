/*
 * Keeps a cached dark flag and works it out anew when the override, the desktop settings or the
 * application palette change. These triggers all lead to update(), which signals only when the
 * answer differs. The constructor sets the flag without a signal, so listeners read isDark()
 * first.
 */
#include "kit/desktop/AppearanceService.h"

#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopSettings.h"

#include <QEvent>
#include <QGuiApplication>

namespace tf::kit {

AppearanceService::AppearanceService(DesktopSettings* desktop, QObject* parent)
    : QObject(parent), desktop_(desktop)
{
    if (desktop_) {
        connect(desktop_, &DesktopSettings::changed, this, &AppearanceService::update);
    }
    qApp->installEventFilter(this);
    dark_ = decide();
}

void AppearanceService::setOverride(std::optional<bool> dark)
{
    override_ = dark;
    update();
}

bool AppearanceService::decide() const
{
    if (override_) {
        return *override_;
    }
    if (desktop_ && desktop_->colorScheme()) {
        switch (*desktop_->colorScheme()) {
        case DesktopSettings::ColorScheme::dark: return true;
        case DesktopSettings::ColorScheme::light: return false;
        // No preference leaves the switch and falls through to the palette, just like a scheme not
        // reported.
        case DesktopSettings::ColorScheme::noPreference: break;
        }
    }
    return ApplicationPalette::isDark(ApplicationPalette::desktop());
}

void AppearanceService::update()
{
    const bool dark = decide();
    if (dark == dark_) {
        return;
    }
    // Stored before the signal, so slots calling isDark() see the new value.
    dark_ = dark;
    emit changed(dark_);
}

bool AppearanceService::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees other objects' events too, hence the check on watched.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tf::kit
