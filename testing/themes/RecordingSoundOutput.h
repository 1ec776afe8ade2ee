#pragma once

// Test code only: a theme sound output that plays nothing and remembers each
// sound it was given, in order, with its sample count and rate. Like a real
// output it holds one sound at a time: a new one cuts off the one before.

#include "core/themes/RawText.h"
#include "core/themes/ThemeSoundPlayer.h"

#include <QStringList>

#include <optional>

namespace tf::testing {

class RecordingSoundOutput : public ThemeSoundPlayer::Output {
public:
    void play(Theme::Sound sound, const std::vector<float>& samples, double sampleRate) override
    {
        if (playing)
            cutOff.push_back(rawValue(*playing));
        playing = sound;
        played.push_back(rawValue(sound));
        lastCount = samples.size();
        lastRate = sampleRate;
    }
    // The sound came to its end.
    void finish() { playing.reset(); }

    QStringList played;
    QStringList cutOff;
    std::optional<Theme::Sound> playing;
    std::size_t lastCount = 0;
    double lastRate = 0;
};

} // namespace tf::testing
