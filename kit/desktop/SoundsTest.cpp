/*
 * Tests the recorder, the player with and without an output device, and the synthesised samples
 * with their conversion to PCM. The player's device comes from a function in one test and from a
 * null sink in another, so no sound hardware is needed.
 */
#include "kit/desktop/AudioSounds.h"
#include "kit/desktop/SoundSynth.h"
#include "kit/desktop/Sounds.h"
#include "testing/ToolRequired.h"
#include "testing/desktop/NullAudioSink.h"

#include <QMediaDevices>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace tf::kit;

TEST(Sounds, RecordedSoundsListWhatWouldHavePlayed)
{
    RecordedSounds sounds;
    sounds.play(Sounds::Named::pop);
    sounds.play("chime", std::vector<float>(10, 0.1f), 44100);
    sounds.play(Sounds::Named::beep);
    EXPECT_EQ(sounds.played(), std::vector<QString>({"Pop", "chime", "beep"}));
}

TEST(Sounds, WithoutAnOutputDevicePlayingIsSilent)
{
    int asked = 0;
    // The function hands out a null device and counts the calls, which shows that the player asks
    // again for each sound.
    AudioSounds sounds([&] {
        ++asked;
        return QAudioDevice();
    });
    sounds.play(Sounds::Named::pop);
    sounds.play(Sounds::Named::beep);
    sounds.play("pop", SoundSynth::pop(48000), 48000);
    sounds.play("chime", SoundSynth::pop(48000), 48000);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(sounds.playing(), 0);
}

// Plays through an audio server of its own with a null sink, as build
// machines have no sound hardware.
TEST(Sounds, ANewThemeSoundCutsOffTheOneStillPlaying)
{
    const tf::testing::NullAudioSink sink;
    if (!sink.ready()) {
        TF_SKIP_WITHOUT_TOOL("PulseAudio");
    }
    ASSERT_FALSE(QMediaDevices::audioOutputs().isEmpty());
    AudioSounds sounds;
    // A full second of silence at 44100 Hz, long enough to be still playing when the next sound
    // starts.
    const std::vector<float> second(44100, 0.0f);
    sounds.play("chime", second, 44100);
    sounds.play("pop", second, 44100);
    // Only an upper limit is checked, so a sound that has already ended does not fail the test.
    EXPECT_LE(sounds.playing(), 1);
    sounds.play(Sounds::Named::pop);
    sounds.play("wood", second, 44100);
    // One theme sound and the named pop may overlap: a theme sound cuts off only another theme
    // sound.
    EXPECT_LE(sounds.playing(), 2);
}

TEST(SoundSynth, OurSoundsAreShortBoundedAndEndWithoutAClick)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        double seconds;
    };
    const int rate = 48000;
    const Case cases[] = {
        {"pop", SoundSynth::pop(rate), 0.09},
        {"beep", SoundSynth::beep(rate), 0.15},
    };
    for (const Case& c : cases) {
        // At 48000 Hz that is 4320 samples for the pop and 7200 for the beep.
        ASSERT_EQ(c.samples.size(), static_cast<std::size_t>(c.seconds * rate)) << c.name;
        float peak = 0;
        for (float s : c.samples) {
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.2f) << c.name;
        EXPECT_LE(peak, 1.0f) << c.name;
        EXPECT_LT(std::abs(c.samples.front()), 0.01f) << c.name;
        // The last sample lies one step before the end, where the fade has left about 0.002 of the
        // pop's level.
        EXPECT_LT(std::abs(c.samples.back()), 0.01f) << c.name;
    }
}

TEST(SoundSynth, SamplesBecomeThePcmOfTheDevicesFormat)
{
    // The last sample is out of range on purpose, to show the clipping.
    const std::vector<float> samples = {0.0f, 1.0f, -1.0f, 2.0f};
    QAudioFormat stereo16;
    stereo16.setSampleRate(44100);
    stereo16.setChannelCount(2);
    stereo16.setSampleFormat(QAudioFormat::Int16);
    const QByteArray pcm = SoundSynth::toPcm(samples, stereo16);
    // Four samples, two channels, two bytes each.
    ASSERT_EQ(pcm.size(), 4 * 2 * 2);
    std::int16_t values[8];
    std::memcpy(values, pcm.constData(), sizeof values);
    EXPECT_EQ(std::vector<std::int16_t>(values, values + 8),
              std::vector<std::int16_t>({0, 0, 32767, 32767, -32767, -32767, 32767, 32767})); // clipped

    QAudioFormat monoFloat;
    monoFloat.setSampleRate(48000);
    monoFloat.setChannelCount(1);
    monoFloat.setSampleFormat(QAudioFormat::Float);
    EXPECT_EQ(SoundSynth::toPcm(samples, monoFloat).size(), 4 * 4);

    // A default format has no sample type, hence no sample size, and gives no bytes.
    EXPECT_TRUE(SoundSynth::toPcm(samples, QAudioFormat()).isEmpty());
}
