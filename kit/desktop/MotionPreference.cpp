/*
 * Combines the environment variable and the desktop's animation switch into one answer, kept in
 * reduce_. Each change of the desktop settings runs decide() again, and changed() goes out only
 * when the answer flips.
 */
#include "kit/desktop/MotionPreference.h"

#include "kit/desktop/DesktopSettings.h"

#include <QtGlobal>

namespace tf::kit {

MotionPreference::MotionPreference(DesktopSettings* desktop, QObject* parent) : QObject(parent), desktop_(desktop)
{
    if (desktop_) {
        connect(desktop_, &DesktopSettings::changed, this, &MotionPreference::update);
    }
    // Set without a signal, as nobody can be connected yet.
    reduce_ = decide();
}

std::optional<bool> MotionPreference::fromEnvironment()
{
    const QByteArray value = qgetenv("TF_REDUCE_MOTION").trimmed().toLower();
    if (value == "1" || value == "true" || value == "yes") {
        return true;
    }
    if (value == "0" || value == "false" || value == "no") {
        return false;
    }
    // Unset, empty or unknown words leave the decision to the desktop.
    return std::nullopt;
}

bool MotionPreference::decide() const
{
    if (const auto forced = fromEnvironment()) {
        return *forced;
    }
    if (desktop_ && desktop_->animationsEnabled()) {
        return !*desktop_->animationsEnabled();
    }
    return false;
}

void MotionPreference::update()
{
    const bool reduce = decide();
    // The desktop also signals colour scheme changes, which end here.
    if (reduce == reduce_) {
        return;
    }
    reduce_ = reduce;
    emit changed(reduce_);
}

} // namespace tf::kit
