#include "core/themes/ThemeSoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tf {
namespace {

constexpr double leadIn = 0.01;
constexpr double tail = 0.03;
constexpr double attack = 0.012;
constexpr double floorLevel = 0.0001;

// Sample counts and offsets never come out negative or undefined, whatever
// the recipe: a count that is not a finite positive number is none.
qsizetype wholePart(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return static_cast<qsizetype>(std::trunc(value));
}

double waveValue(Theme::SoundSpec::Wave wave, double phase)
{
    using W = Theme::SoundSpec::Wave;
    switch (wave) {
    case W::sine: return std::sin(2 * std::numbers::pi * phase);
    case W::triangle: return 1 - 4 * std::abs(phase - 0.5);
    case W::square: return phase < 0.5 ? 1 : -1;
    case W::sawtooth: return 2 * phase - 1;
    }
    return 0;
}

} // namespace

double ThemeSoundSynth::envelope(double seconds, double length, double volume)
{
    if (seconds <= attack)
        return floorLevel * std::pow(volume / floorLevel, seconds / attack);
    if (seconds <= length) {
        const double decay = std::max(0.001, length - attack);
        return volume * std::pow(floorLevel / volume, (seconds - attack) / decay);
    }
    return 0;
}

std::vector<float> ThemeSoundSynth::samples(const Theme::SoundSpec& spec, double sampleRate)
{
    const double n = static_cast<double>(spec.notes.size());
    const double g = spec.gap;
    const double L = spec.length;
    const double R = sampleRate;
    std::vector<float> buffer(static_cast<std::size_t>(wholePart((((std::max(n - 1, 0.0) * g + leadIn) + L) + tail) * R)));
    // A falling envelope from no volume (or below none) to 0.0001 has no
    // meaning; such a note is silent rather than a run of NaNs.
    if (spec.notes.empty() || !(spec.volume > 0))
        return buffer;
    const qsizetype noteSamples = wholePart((tail + L) * R);
    const qsizetype end = static_cast<qsizetype>(buffer.size());
    for (std::size_t i = 0; i < spec.notes.size(); ++i) {
        const double f = spec.notes[i];
        const qsizetype first = wholePart((static_cast<double>(i) * g + leadIn) * R);
        for (qsizetype j = 0; j < noteSamples && first + j < end; ++j) {
            const double t = static_cast<double>(j) / R;
            const double e = envelope(t, L, spec.volume);
            const double phase = t * f - std::floor(t * f);
            buffer[static_cast<std::size_t>(first + j)] += static_cast<float>(e * waveValue(spec.wave, phase));
        }
    }
    return buffer;
}

} // namespace tf
