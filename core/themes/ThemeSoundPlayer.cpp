#include "core/themes/ThemeSoundPlayer.h"

#include "core/themes/ThemeSoundSynth.h"
#include "platform/async/WorkPool.h"

#include <QException>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace tf {

ThemeSoundPlayer::ThemeSoundPlayer(Output* output, Synthesise synthesise)
    : output_(output), synthesise_(std::move(synthesise))
{
    if (!synthesise_) {
        synthesise_ = [](Theme::Sound sound) {
            return ThemeSoundSynth::samples(Theme::spec(sound), ThemeSoundSynth::sampleRate);
        };
    }
}

ThemeSoundPlayer& ThemeSoundPlayer::shared()
{
    // Lives as long as the process, like the sounds it keeps.
    static auto* player = new ThemeSoundPlayer;
    return *player;
}

void ThemeSoundPlayer::setOutput(Output* output)
{
    output_ = output;
}

bool ThemeSoundPlayer::isReady(Theme::Sound sound) const
{
    return cache_.contains(sound);
}

void ThemeSoundPlayer::play(Theme::Sound sound)
{
    if (cache_.contains(sound)) {
        waiting_.reset();
        send(sound);
        return;
    }
    waiting_ = sound;
    if (!inFlight_.insert(sound).second)
        return;
    // A watcher, not a continuation with a context: the synthesis may end
    // after the player is gone, and the watcher goes with the player.
    auto* watcher = new QFutureWatcher<std::vector<float>>(&context_);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, [this, sound, watcher] {
        watcher->deleteLater();
        std::vector<float> samples;
        try {
            samples = watcher->result();
        } catch (const QException&) {
            failed(sound);
            return;
        }
        synthesised(sound, std::move(samples));
    });
    watcher->setFuture(QtConcurrent::run(&workPool(), [synthesise = synthesise_, sound] { return synthesise(sound); }));
}

void ThemeSoundPlayer::synthesised(Theme::Sound sound, std::vector<float> samples)
{
    inFlight_.erase(sound);
    cache_.emplace(sound, std::move(samples));
    if (waiting_ == sound) {
        waiting_.reset();
        send(sound);
    }
}

// Nothing is kept, so the next play of the sound tries again.
void ThemeSoundPlayer::failed(Theme::Sound sound)
{
    inFlight_.erase(sound);
    if (waiting_ == sound)
        waiting_.reset();
}

void ThemeSoundPlayer::send(Theme::Sound sound)
{
    const std::vector<float>& samples = cache_.at(sound);
    if (output_ && !samples.empty())
        output_->play(sound, samples, ThemeSoundSynth::sampleRate);
}

} // namespace tf
