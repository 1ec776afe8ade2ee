#pragma once

#include "core/themes/ThemeSoundPlayer.h"

namespace tf::kit {
class Sounds;
}

namespace tf::app {

// Hands the core's theme sounds to the program's sounds, where a new theme
// sound cuts off the one still playing; recorders know each by its raw text
// ("chime").
class ThemeSoundOutput final : public ThemeSoundPlayer::Output {
public:
    explicit ThemeSoundOutput(kit::Sounds& sounds);

    void play(Theme::Sound sound, const std::vector<float>& samples, double sampleRate) override;

private:
    kit::Sounds& sounds_;
};

} // namespace tf::app
