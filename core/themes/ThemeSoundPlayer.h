#pragma once

#include "core/themes/Theme.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tf {

// The one player of the theme sounds, used on the main thread only. Each
// sound is synthesised once, off the main thread, and kept for the life of
// the player. A play asked while its sound is still being made plays when
// the sound is ready, unless a later play came first; a sound that is ready
// plays at once. Nothing is ever reported: without an output, or with one
// that cannot play, the sound is not heard.
class ThemeSoundPlayer {
public:
    // Where the samples go: the program connects it to its audio output.
    class Output {
    public:
        virtual ~Output() = default;
        // Plays mono samples at once, cutting off the theme sound still
        // playing; silent when there is no device or it refuses the sound.
        virtual void play(Theme::Sound sound, const std::vector<float>& samples, double sampleRate) = 0;
    };
    // Makes the samples of a sound; a seam for tests that count or hold it.
    using Synthesise = std::function<std::vector<float>(Theme::Sound)>;

    explicit ThemeSoundPlayer(Output* output = nullptr, Synthesise synthesise = {});
    ThemeSoundPlayer(const ThemeSoundPlayer&) = delete;
    ThemeSoundPlayer& operator=(const ThemeSoundPlayer&) = delete;

    // The program's player, silent until it is given an output.
    static ThemeSoundPlayer& shared();

    // The output stays the caller's; none makes every play silent.
    void setOutput(Output* output);
    void play(Theme::Sound sound);

    // Whether the sound's samples are kept.
    bool isReady(Theme::Sound sound) const;

private:
    void synthesised(Theme::Sound sound, std::vector<float> samples);
    void failed(Theme::Sound sound);
    void send(Theme::Sound sound);

    Output* output_;
    Synthesise synthesise_;
    std::map<Theme::Sound, std::vector<float>> cache_;
    std::set<Theme::Sound> inFlight_;
    // The latest play that waits for its sound.
    std::optional<Theme::Sound> waiting_;
    // Finished syntheses come back on this object's thread, and never after
    // the player is gone.
    QObject context_;
};

} // namespace tf
