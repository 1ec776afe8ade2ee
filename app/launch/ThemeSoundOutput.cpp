/*
 * Passes theme sounds on under their raw text, with the sample rate rounded to the nearest whole
 * number instead of cut off.
 */
#include "app/launch/ThemeSoundOutput.h"

#include "core/themes/RawText.h"
#include "kit/desktop/Sounds.h"

#include <cmath>

namespace tf::app {

ThemeSoundOutput::ThemeSoundOutput(kit::Sounds& sounds) : sounds_(sounds)
{
}

void ThemeSoundOutput::play(Theme::Sound sound, const std::vector<float>& samples, double sampleRate)
{
    sounds_.play(rawValue(sound), samples, static_cast<int>(std::lround(sampleRate)));
}

} // namespace tf::app
