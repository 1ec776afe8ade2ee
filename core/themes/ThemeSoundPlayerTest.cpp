/*
 * Checks when a sound is synthesised, when it is heard and which of several plays wins. The
 * syntheses run on the work pool, while their results reach the player through the main thread's
 * event loop, so the tests wait with eventsUntil before looking at the recorded output.
 * HeldSynthesis keeps a chosen sound unfinished for as long as a test needs, which makes the order
 * of events certain instead of a matter of timing.
 */
#include "core/themes/ThemeSoundPlayer.h"
#include "core/themes/ThemeSoundSynth.h"
#include "platform/async/WorkPool.h"
#include "testing/themes/EventsUntil.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace tf::testing {
namespace {

// A synthesis that counts what it makes and holds the sounds it is told to
// until they are let go.
class HeldSynthesis {
public:
    // The returned function captures this object, so it has to outlive any synthesis still
    // running. The tests declare it before the player for that reason.
    ThemeSoundPlayer::Synthesise function()
    {
        return [this](Theme::Sound sound) {
            std::unique_lock lock(mutex_);
            // Counted before the wait, so a held sound already counts as made once its worker has
            // started.
            ++made_[sound];
            // Waiting gives up the mutex, so other sounds can be made and release can get in. The
            // held sound does occupy a pool thread meanwhile, so another sound needs a second one
            // to finish.
            changed_.wait(lock, [&] { return !held_.contains(sound); });
            return std::vector<float>(100, 0.5f);
        };
    }
    // Has to come before the play it is meant to delay; a worker that has passed its wait is no
    // longer stopped.
    void hold(Theme::Sound sound)
    {
        std::lock_guard lock(mutex_);
        held_.insert(sound);
    }
    void release(Theme::Sound sound)
    {
        {
            std::lock_guard lock(mutex_);
            held_.erase(sound);
        }
        // Wakes all waiters, as different sounds may be held at once and each worker checks for
        // its own.
        changed_.notify_all();
    }
    int made(Theme::Sound sound)
    {
        std::lock_guard lock(mutex_);
        return made_[sound];
    }
    ~HeldSynthesis()
    {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<Theme::Sound> held_;
    std::map<Theme::Sound, int> made_;
};

TEST(ThemeSoundPlayer, SynthesisesEachSoundOnceAndPlaysTheRealSamples)
{
    RecordingSoundOutput output;
    // Atomic because the synthesis increments it on a pool thread while the test reads it here.
    std::atomic<int> made = 0;
    ThemeSoundPlayer player(&output, [&](Theme::Sound sound) {
        ++made;
        return ThemeSoundSynth::samples(Theme::spec(sound), ThemeSoundSynth::sampleRate);
    });
    player.play(Theme::Sound::chime);
    player.play(Theme::Sound::chime);
    ASSERT_TRUE(eventsUntil([&] { return !output.played.isEmpty(); }));
    EXPECT_EQ(output.played, QStringList{"chime"});
    // Three notes 0.08 s apart, each 0.5 s long: (2 × 0.08 + 0.01 + 0.5 + 0.03) × 44100 = 30870
    // samples.
    EXPECT_EQ(output.lastCount, 30870u);
    EXPECT_EQ(output.lastRate, 44100.0);

    // Ready now: the next play is at once, from the kept samples.
    player.play(Theme::Sound::chime);
    // No events are processed since the play, so this holds only if a kept sound is sent from
    // within play itself.
    EXPECT_EQ(output.played, QStringList({"chime", "chime"}));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(player.isReady(Theme::Sound::chime));
    EXPECT_FALSE(player.isReady(Theme::Sound::pop));
}

TEST(ThemeSoundPlayer, ANewSoundCutsOffTheOneStillPlaying)
{
    RecordingSoundOutput output;
    ThemeSoundPlayer player(&output);
    player.play(Theme::Sound::pop);
    // The player stores the samples and sends them in the same call, so once pop is ready it has
    // also been played.
    ASSERT_TRUE(eventsUntil([&] { return player.isReady(Theme::Sound::pop); }));
    player.play(Theme::Sound::wood);
    ASSERT_TRUE(eventsUntil([&] { return output.played.size() == 2; }));
    player.play(Theme::Sound::pop);
    EXPECT_EQ(output.played, QStringList({"pop", "wood", "pop"}));
    EXPECT_EQ(output.cutOff, QStringList({"pop", "wood"}));

    // A sound that came to its end is not cut off.
    output.finish();
    player.play(Theme::Sound::wood);
    EXPECT_EQ(output.cutOff, QStringList({"pop", "wood"}));
}

TEST(ThemeSoundPlayer, APlayWaitingForItsSoundGivesWayToALaterPlay)
{
    HeldSynthesis synthesis;
    RecordingSoundOutput output;
    ThemeSoundPlayer player(&output, synthesis.function());

    // Chime is still being made when pop is asked for and plays: chime,
    // once ready, stays silent.
    synthesis.hold(Theme::Sound::chime);
    player.play(Theme::Sound::chime);
    player.play(Theme::Sound::pop);
    ASSERT_TRUE(eventsUntil([&] { return !output.played.isEmpty(); }));
    synthesis.release(Theme::Sound::chime);
    ASSERT_TRUE(eventsUntil([&] { return player.isReady(Theme::Sound::chime); }));
    // Lets any remaining events run, so that a wrong late play would show up in the list.
    QCoreApplication::processEvents();
    EXPECT_EQ(output.played, QStringList{"pop"});

    // Two plays of a sound in the making: it plays once, when ready.
    synthesis.hold(Theme::Sound::arcade);
    player.play(Theme::Sound::arcade);
    // The second play finds the sound in flight and starts nothing; both share the single waiting
    // slot, hence one play and one synthesis.
    player.play(Theme::Sound::arcade);
    synthesis.release(Theme::Sound::arcade);
    ASSERT_TRUE(eventsUntil([&] { return output.played.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(output.played, QStringList({"pop", "arcade"}));
    EXPECT_EQ(synthesis.made(Theme::Sound::arcade), 1);

    // A ready sound played meanwhile also wins over the one in the making.
    synthesis.hold(Theme::Sound::paper);
    player.play(Theme::Sound::paper);
    // Playing a kept sound empties the waiting slot, so paper is stored when it arrives but not
    // sent.
    player.play(Theme::Sound::chime);
    synthesis.release(Theme::Sound::paper);
    ASSERT_TRUE(eventsUntil([&] { return player.isReady(Theme::Sound::paper); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(output.played, QStringList({"pop", "arcade", "chime"}));
}

TEST(ThemeSoundPlayer, WithoutAnOutputNothingPlaysUntilOneIsGiven)
{
    ThemeSoundPlayer player;
    player.play(Theme::Sound::pencil);
    ASSERT_TRUE(eventsUntil([&] { return player.isReady(Theme::Sound::pencil); }));
    // This play is lost, not queued: setting an output later does not replay it, and the list
    // below holds a single pencil.
    player.play(Theme::Sound::pencil);

    RecordingSoundOutput output;
    player.setOutput(&output);
    player.play(Theme::Sound::pencil);
    EXPECT_EQ(output.played, QStringList{"pencil"});
    player.setOutput(nullptr);
    player.play(Theme::Sound::pencil);
    EXPECT_EQ(output.played, QStringList{"pencil"});
}

TEST(ThemeSoundPlayer, ASynthesisThatEndsAfterThePlayerIsGoneIsDropped)
{
    HeldSynthesis synthesis;
    RecordingSoundOutput output;
    {
        ThemeSoundPlayer player(&output, synthesis.function());
        synthesis.hold(Theme::Sound::wood);
        // The task carries its own copy of the synthesis function, so it can go on after the
        // player and its watcher are destroyed at the end of this block.
        player.play(Theme::Sound::wood);
    }
    synthesis.release(Theme::Sound::wood);
    // The worker must have ended before the events are processed, or the check for silence would
    // prove nothing.
    workPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(synthesis.made(Theme::Sound::wood), 1);
    EXPECT_TRUE(output.played.isEmpty());
}

TEST(ThemeSoundPlayer, AFailedSynthesisIsTriedAgainAtTheNextPlay)
{
    RecordingSoundOutput output;
    std::atomic<int> calls = 0;
    ThemeSoundPlayer player(&output, [&](Theme::Sound) {
        // Not a QException, but QtConcurrent hands it over as a QUnhandledException, which derives
        // from it and so reaches the player's catch.
        if (++calls == 1)
            throw std::bad_alloc();
        return std::vector<float>(10, 0.1f);
    });
    // Plays asked while the first try is failing wait for it; the first
    // play after it starts the second try, which is heard.
    ASSERT_TRUE(eventsUntil([&] {
        player.play(Theme::Sound::synth);
        return !output.played.isEmpty();
    }));
    EXPECT_EQ(output.lastCount, 10u);
    // Once the second try is kept, further plays send it directly, so the count stays at two.
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace tf::testing
