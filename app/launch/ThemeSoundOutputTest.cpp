/*
 * Runs the theme sound player through its output into the program's sounds, once with a recorder
 * and once with no audio device. The first play of a sound arrives only while events run; a later
 * one is there as soon as the call returns.
 */
#include "app/launch/ThemeSoundOutput.h"

#include "kit/desktop/AudioSounds.h"
#include "kit/desktop/Sounds.h"
#include "testing/themes/EventsUntil.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

TEST(ThemeSoundOutput, ThePlayerReachesTheProgramsSounds)
{
    kit::RecordedSounds sounds;
    app::ThemeSoundOutput output(sounds);
    ThemeSoundPlayer player(&output);
    player.play(Theme::Sound::typewriter);
    ASSERT_TRUE(eventsUntil([&] { return !sounds.played().empty(); }));
    player.play(Theme::Sound::typewriter);
    EXPECT_EQ(sounds.played(), std::vector<QString>({"typewriter", "typewriter"}));
}

TEST(ThemeSoundOutput, WithoutAnAudioDeviceThemeSoundsAreSilent)
{
    kit::AudioSounds sounds([] { return QAudioDevice(); });
    app::ThemeSoundOutput output(sounds);
    ThemeSoundPlayer player(&output);
    player.play(Theme::Sound::pop);
    // Waits until the samples are ready, so that the next play really meets the missing device.
    ASSERT_TRUE(eventsUntil([&] { return player.isReady(Theme::Sound::pop); }));
    player.play(Theme::Sound::pop);
    player.play(Theme::Sound::chime);
    EXPECT_EQ(sounds.playing(), 0);
}

} // namespace
} // namespace tf::testing
