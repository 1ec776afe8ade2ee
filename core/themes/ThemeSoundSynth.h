#pragma once

#include "core/themes/Theme.h"

#include <vector>

namespace tf {

// Turns a sound's recipe into mono samples. The arithmetic is in doubles in
// a fixed order, and each note's value is added to the buffer as a float, so
// that every machine makes the same samples; a whole part is a truncation.
struct ThemeSoundSynth {
    static constexpr double sampleRate = 44100;

    // A 10 ms lead-in of silence, the notes (overlapping notes sum), and 30 ms
    // after the last note's length. A recipe without notes, or without volume,
    // is that much silence.
    static std::vector<float> samples(const Theme::SoundSpec& spec, double sampleRate);

    // A note's amplitude `seconds` after its start: an exponential rise from
    // 0.0001 to `volume` over 12 ms, an exponential fall to 0.0001 at
    // `length`, and nothing after.
    static double envelope(double seconds, double length, double volume);
};

} // namespace tf
