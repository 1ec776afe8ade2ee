#pragma once

#include "kit/desktop/Sounds.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

namespace tf::kit {

// Plays through QtMultimedia on the desktop's default output. Without an
// output device (or with one that takes none of our formats) every play is
// silent; nothing is reported, as a missing sound should not bother anyone.
// Theme sounds share one sink: a new one cuts off the one still playing,
// while interface sounds play over them. A sink that fails to start is
// dropped, so the next play tries afresh.
class AudioSounds : public QObject, public Sounds {
    Q_OBJECT

public:
    using DeviceSource = std::function<QAudioDevice()>;

    // `output` names the device at each play; the default output when none.
    explicit AudioSounds(DeviceSource output = {}, QObject* parent = nullptr);
    ~AudioSounds() override;

    void play(Named sound) override;
    void play(const QString& name, const std::vector<float>& samples, int sampleRate) override;

    // How many sounds are playing now.
    int playing() const { return playing_; }

private:
    QAudioSink* start(const QAudioDevice& device, const QAudioFormat& format, QByteArray pcm);
    void finish(QAudioSink* sink);

    DeviceSource output_;
    // Synthesised named sounds, per sample rate.
    std::map<std::pair<int, int>, std::vector<float>> named_;
    int playing_ = 0;
    QPointer<QAudioSink> themeSink_;
};

} // namespace tf::kit
