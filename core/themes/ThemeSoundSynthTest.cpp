/*
 * Pins down the generated samples: buffer lengths, note positions, the shape of the envelope and
 * the mixing of notes. Many checks compare floats exactly, which works because the synthesis does
 * its arithmetic in a fixed order. A change to that order, or to truncation, can fail these tests
 * even when the sound seems the same to the ear.
 */
#include "core/themes/RawText.h"
#include "core/themes/ThemeSoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

constexpr double rate = ThemeSoundSynth::sampleRate;

// Compares only the common length, so -1 means that the shorter buffer equals the start of the
// longer one, not that their sizes agree.
qsizetype firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return static_cast<qsizetype>(i);
    return -1;
}

TEST(ThemeSoundSynth, EverySoundHasItsLengthSilentLeadInAndFirstSample)
{
    using W = Theme::SoundSpec::Wave;
    struct Case {
        Theme::Sound sound;
        // The whole buffer, which is ((notes - 1) × gap + 0.01 + length + 0.03) × 44100,
        // truncated. Pop's 12348 samples are 0.28 s.
        std::size_t count;
    };
    const Case cases[] = {
        {Theme::Sound::pop, 12348},
        {Theme::Sound::paper, 9261},
        {Theme::Sound::typewriter, 4851},
        {Theme::Sound::synth, 14112},
        {Theme::Sound::wood, 8379},
        {Theme::Sound::arcade, 9702},
        {Theme::Sound::chime, 30870},
        {Theme::Sound::pencil, 4410},
    };
    for (const Case& c : cases) {
        const Theme::SoundSpec& spec = Theme::spec(c.sound);
        const std::vector<float> samples = ThemeSoundSynth::samples(spec, rate);
        const std::string name = rawValue(c.sound).toStdString();
        ASSERT_EQ(samples.size(), c.count) << name;
        // The lead-in of 0.01 s is 441 samples at 44100 per second.
        for (std::size_t i = 0; i < 441; ++i)
            ASSERT_EQ(samples[i], 0.0f) << name << " sample " << i;
        // The first note starts at 441 at the floor of its envelope, times
        // the wave at phase 0.
        const double wave = spec.wave == W::sine ? 0 : spec.wave == W::square ? 1 : -1;
        EXPECT_EQ(samples[441], static_cast<float>(0.0001 * wave)) << name;
        float peak = 0;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.0f) << name;
        // No note exceeds the volume, so even with all of them at their peak together the sum
        // stays within volume times note count.
        EXPECT_LE(peak, static_cast<float>(spec.volume * static_cast<double>(spec.notes.size()))) << name;
    }
}

TEST(ThemeSoundSynth, RecipesAreThoseOfTheCatalogue)
{
    const Theme::SoundSpec& chime = Theme::spec(Theme::Sound::chime);
    // The values after the notes are gap, length and volume, in that order.
    EXPECT_EQ(chime, (Theme::SoundSpec{"Chime", Theme::SoundSpec::Wave::sine, {1047, 1319, 1568}, 0.08, 0.5, 0.08}));
    QStringList labels;
    for (Theme::Sound sound : allCases<Theme::Sound>())
        labels.push_back(Theme::spec(sound).label);
    EXPECT_EQ(labels, QStringList({"Pop", "Paper", "Typewriter", "Synth", "Wood", "Arcade", "Chime", "Pencil"}));
    EXPECT_EQ(rawValue(Theme::SoundSpec::Wave::sawtooth), "sawtooth");
}

TEST(ThemeSoundSynth, ANoteStartsAtTheTruncatedSampleNotTheRoundedOne)
{
    // The second pop note starts at 3086.99…: sample 3086. A square wave
    // makes its very first sample show.
    Theme::SoundSpec two = Theme::spec(Theme::Sound::pop);
    // A square starts at 1, so the second note adds 0.0001 on its first sample. A sine starts at 0
    // and would show the difference a sample later.
    two.wave = Theme::SoundSpec::Wave::square;
    Theme::SoundSpec one = two;
    one.notes = {two.notes.front()};
    EXPECT_EQ(firstDifference(ThemeSoundSynth::samples(two, rate), ThemeSoundSynth::samples(one, rate)), 3086);
}

TEST(ThemeSoundSynth, EnvelopeRisesToTheVolumeAndFallsToTheFloorAtTheLength)
{
    const double length = 0.18;
    const double volume = 0.14;
    EXPECT_DOUBLE_EQ(ThemeSoundSynth::envelope(0, length, volume), 0.0001);
    EXPECT_DOUBLE_EQ(ThemeSoundSynth::envelope(0.012, length, volume), volume);
    EXPECT_DOUBLE_EQ(ThemeSoundSynth::envelope(length, length, volume), 0.0001);
    EXPECT_EQ(ThemeSoundSynth::envelope(length + 1e-9, length, volume), 0.0);
    // Halfway through the rise the exponent is 0.5, which gives 0.0001 × √1400, about 0.0037: far
    // below half the volume, as the rise is exponential.
    EXPECT_LT(ThemeSoundSynth::envelope(0.006, length, volume), volume);
    EXPECT_GT(ThemeSoundSynth::envelope(0.1, length, volume), 0.0001);
    EXPECT_LT(ThemeSoundSynth::envelope(0.1, length, volume), volume);
}

TEST(ThemeSoundSynth, RecipesWithoutNotesOrVolumeAreSilence)
{
    struct Case {
        const char* name;
        Theme::SoundSpec spec;
        std::size_t count;
    };
    using W = Theme::SoundSpec::Wave;
    // The muted recipe has two notes, so the gap counts as well: (0.05 + 0.01 + 0.2 + 0.03) ×
    // 44100 = 12789. With a length of -1 the sum is negative and the count becomes 0.
    const Case cases[] = {
        // (0.01 + 0.2 + 0.03) × 44100 = 10584
        {"no notes", {"Quiet", W::sine, {}, 0.05, 0.2, 0.1}, 10584},
        {"no volume", {"Mute", W::square, {440, 880}, 0.05, 0.2, 0}, 12789},
        {"a negative volume", {"Odd", W::triangle, {440}, 0, 0.2, -0.5}, 10584},
        {"a negative length", {"Short", W::sine, {440}, 0, -1, 0.1}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<float> samples = ThemeSoundSynth::samples(c.spec, rate);
        EXPECT_EQ(samples.size(), c.count) << c.name;
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; })) << c.name;
    }
    // At a rate of 0 each note also has no samples, so the loop that divides by the rate is never
    // entered.
    EXPECT_TRUE(ThemeSoundSynth::samples(Theme::spec(Theme::Sound::pop), 0).empty());
}

TEST(ThemeSoundSynth, OverlappingNotesSum)
{
    // Chime's notes last 0.53 s but start 0.08 s apart.
    const Theme::SoundSpec& chime = Theme::spec(Theme::Sound::chime);
    Theme::SoundSpec first = chime;
    first.notes = {chime.notes[0]};
    Theme::SoundSpec second = chime;
    // A note of frequency 0 stays at phase 0, where a sine is silent. It holds the first place, so
    // the real note still starts one gap later.
    second.notes = {0, chime.notes[1]};
    const std::vector<float> both = ThemeSoundSynth::samples(
        {chime.label, chime.wave, {chime.notes[0], chime.notes[1]}, chime.gap, chime.length, chime.volume}, rate);
    const std::vector<float> a = ThemeSoundSynth::samples(first, rate);
    const std::vector<float> b = ThemeSoundSynth::samples(second, rate);
    const std::size_t at = 441 + 3528 + 1000; // inside both notes
    // Exact equality holds because each note is rounded to float before it is added to the buffer,
    // in the mix as well as alone.
    EXPECT_EQ(both[at], a[at] + b[at]);
    EXPECT_NE(a[at], 0.0f);
    EXPECT_NE(b[at], 0.0f);
}

} // namespace
} // namespace tf
