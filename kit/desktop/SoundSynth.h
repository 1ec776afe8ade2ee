#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <vector>

// Our own interface sounds, synthesised, and the conversion of samples into
// what an audio device takes.
namespace tf::kit::SoundSynth {

// A soft, short pop: a sine that falls from 1100 to 560 Hz in 90 ms under a
// quick attack and an exponential decay.
std::vector<float> pop(int sampleRate);
// The alert beep: 150 ms of 880 Hz with its third harmonic, faded at both
// ends so that it does not click.
std::vector<float> beep(int sampleRate);

// Mono samples in −1…1 as PCM of `format` (16-bit or 32-bit integers or
// floats, every channel the same); empty for a format it cannot write.
QByteArray toPcm(const std::vector<float>& samples, const QAudioFormat& format);

} // namespace tf::kit::SoundSynth
