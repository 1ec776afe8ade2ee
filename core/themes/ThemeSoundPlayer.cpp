#include "core/themes/ThemeSoundPlayer.h"

#include "core/themes/ThemeSoundSynth.h"

#include <QFuture>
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
    QtConcurrent::run([synthesise = synthesise_, sound] { return synthesise(sound); })
        .then(&context_, [this, sound](std::vector<float> samples) { synthesised(sound, std::move(samples)); })
        .onFailed(&context_, [this, sound] { failed(sound); });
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
