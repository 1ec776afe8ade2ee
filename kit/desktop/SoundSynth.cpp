/*
 * Computes the pop and the beep as mono float samples and converts such samples into the bytes of
 * an audio format. Both sounds start and end near zero and stay within half of full scale. The
 * conversion clips, so it also takes louder samples from elsewhere.
 */
#include "kit/desktop/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace tf::kit::SoundSynth {

namespace {

// Rises linearly over `attack` seconds, then falls to nothing at the end.
float envelope(double t, double attack, double length, double decay)
{
    if (t < attack) {
        return static_cast<float>(t / attack);
    }
    const double tail = std::exp(-(t - attack) / decay);
    // The exponential never reaches zero by itself: for the pop it is still about 0.03 at the end.
    // The last 10 ms are therefore pulled down linearly.
    const double fadeEnd = std::clamp((length - t) / 0.01, 0.0, 1.0);
    return static_cast<float>(tail * fadeEnd);
}

} // namespace

std::vector<float> pop(int sampleRate)
{
    const double length = 0.09;
    const auto count = static_cast<std::size_t>(length * sampleRate);
    std::vector<float> out(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = 560 + 540 * std::exp(-t / 0.02);
        // The phase is summed step by step because the frequency changes: 1100 Hz at the start,
        // about 759 after 20 ms, about 566 at the end.
        phase += 2 * std::numbers::pi * frequency / sampleRate;
        out[i] = 0.5f * envelope(t, 0.003, length, 0.025) * static_cast<float>(std::sin(phase));
    }
    return out;
}

std::vector<float> beep(int sampleRate)
{
    const double length = 0.15;
    const auto count = static_cast<std::size_t>(length * sampleRate);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The smallest of the three wins: a 10 ms rise, a 20 ms fall, and 1 between them. At 5 ms
        // and at 140 ms it is 0.5.
        const double edge = std::min({t / 0.01, (length - t) / 0.02, 1.0});
        const double tone = std::sin(2 * std::numbers::pi * 880 * t) + 0.25 * std::sin(2 * std::numbers::pi * 2640 * t);
        // The two sines add up to at most 1.25, so the peak stays within 0.35.
        out[i] = static_cast<float>(0.35 * edge * tone / 1.25);
    }
    return out;
}

QByteArray toPcm(const std::vector<float>& samples, const QAudioFormat& format)
{
    const int channels = std::max(format.channelCount(), 1);
    const int bytes = format.bytesPerSample();
    if (bytes <= 0) {
        return {};
    }
    // Left uninitialised because the loop fills every byte: 4 samples in 16-bit stereo make 16.
    QByteArray out(static_cast<qsizetype>(samples.size()) * channels * bytes, Qt::Uninitialized);
    char* at = out.data();
    for (float raw : samples) {
        const float s = std::clamp(raw, -1.0f, 1.0f);
        for (int c = 0; c < channels; ++c) {
            switch (format.sampleFormat()) {
            case QAudioFormat::Int16: {
                // Scaling by 32767 keeps both sides even: −1 becomes −32767.
                const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case QAudioFormat::Int32: {
                // Computed in double, as a float would round the factor up to 2147483648, one too
                // many for the type.
                const auto v = static_cast<std::int32_t>(std::llround(static_cast<double>(s) * 2147483647.0));
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case QAudioFormat::Float:
                std::memcpy(at, &s, sizeof s);
                break;
            case QAudioFormat::UInt8: {
                // Unsigned samples are centred: −1 gives 0, silence 128 and 1 gives 255.
                const auto v = static_cast<std::uint8_t>(std::lround((s + 1.0f) * 127.5f));
                std::memcpy(at, &v, sizeof v);
                break;
            }
            default:
                return {};
            }
            at += bytes;
        }
    }
    return out;
}

} // namespace tf::kit::SoundSynth
