/*
 * Turns float samples into PCM and plays each sound through a sink of its own. Both play() forms
 * ask for the device, settle a format and hand over to start(); finish() is the single way a sink
 * ends, whether it ran out, failed or was cut off.
 */
#include "kit/desktop/AudioSounds.h"

#include "kit/desktop/SoundSynth.h"

#include <QBuffer>
#include <QMediaDevices>
#include <QVariant>

namespace tf::kit {

namespace {

QAudioFormat formatFor(const QAudioDevice& device, int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // Mono 16-bit at the wanted rate is tried first; the fallback may differ in rate, so callers
    // read it back from the format.
    if (device.isFormatSupported(format)) {
        return format;
    }
    return device.preferredFormat();
}

} // namespace

AudioSounds::AudioSounds(DeviceSource output, QObject* parent) : QObject(parent), output_(std::move(output))
{
    if (!output_) {
        output_ = [] { return QMediaDevices::defaultAudioOutput(); };
    }
}

AudioSounds::~AudioSounds() = default;

void AudioSounds::play(Named sound)
{
    const QAudioDevice device = output_();
    if (device.isNull()) {
        return;
    }
    const QAudioFormat format = formatFor(device, 44100);
    const int rate = format.sampleRate();
    // Synthesised at the device's rate, so no resampling is needed; an empty entry means not made
    // yet.
    auto& samples = named_[{static_cast<int>(sound), rate}];
    if (samples.empty()) {
        samples = sound == Named::pop ? SoundSynth::pop(rate) : SoundSynth::beep(rate);
    }
    start(device, format, SoundSynth::toPcm(samples, format));
}

void AudioSounds::play(const QString&, const std::vector<float>& samples, int sampleRate)
{
    // The old sound stops even if the new one turns out unplayable.
    if (themeSink_) {
        finish(themeSink_);
    }
    const QAudioDevice device = output_();
    if (device.isNull()) {
        return;
    }
    const QAudioFormat format = formatFor(device, sampleRate);
    if (format.sampleRate() != sampleRate) {
        // The device wants another rate; resampling a theme sound is not
        // worth a glitch, so it stays silent there.
        return;
    }
    themeSink_ = start(device, format, SoundSynth::toPcm(samples, format));
}

QAudioSink* AudioSounds::start(const QAudioDevice& device, const QAudioFormat& format, QByteArray pcm)
{
    if (pcm.isEmpty()) {
        return nullptr;
    }
    auto* sink = new QAudioSink(device, format, this);
    // The sink reads from the buffer while playing, so the buffer is its child and goes with it.
    auto* buffer = new QBuffer(sink);
    buffer->setData(pcm);
    buffer->open(QIODevice::ReadOnly);
    // Counted before start(), since a state change during it may already call finish().
    ++playing_;
    connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState) {
            finish(sink);
        }
    });
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) {
        finish(sink);
        return nullptr;
    }
    return sink;
}

void AudioSounds::finish(QAudioSink* sink)
{
    if (sink->property("tfDone").toBool()) {
        return;
    }
    // Marked before stop(), whose state change can re-enter here and would lower the count twice.
    sink->setProperty("tfDone", true);
    --playing_;
    sink->stop();
    // Deferred because the call may come from the sink's own signal.
    sink->deleteLater();
}

} // namespace tf::kit
