/*
 * Builds AVI and WAV files in memory and writes each to disk in one go. Both formats are nested
 * RIFF chunks, so bodies are assembled from the inside out: a chunk's size is written ahead of its
 * body and must already be known. The video writer gathers frames and their index in the same
 * loop, then wraps them with headers that repeat the same frame count and dimensions. Both writers
 * return false if the file can't be opened or nothing is written.
 */
#pragma once

// Test code only: small media files made on the spot. An AVI of JPEG
// frames (which every decoder reads) of a chosen length, and a WAV of
// silence for a clip with sound only.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstdint>

namespace tf::testing {

namespace clips {

// RIFF numbers are little-endian, so the bytes are converted explicitly and come out the same on
// any host.
inline void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// `id` must have at least four characters. The size leaves out the padding byte that keeps the
// next chunk on an even offset: a 5-byte body records 5 but takes 14 bytes with its header.
inline QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray out(id, 4);
    put32(out, quint32(body.size()));
    out.append(body);
    if (body.size() % 2) {
        out.append('\0');
    }
    return out;
}

// The type counts as part of the body, so an empty list records size 4.
inline QByteArray list(const char* type, const QByteArray& body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

inline QByteArray jpegFrame(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return data;
}

} // namespace clips

// `frames` frames of `size`, each lasting scale ÷ rate seconds: the clip is
// frames × scale ÷ rate seconds long.
inline bool writeVideoClip(const QString& path, QSize size, int frames, quint32 scale, quint32 rate)
{
    using namespace clips;
    QByteArray movi;
    QByteArray index;
    for (int i = 0; i < frames; ++i) {
        // The hue moves 40 degrees a frame, so neighbouring frames differ and the colours repeat
        // after nine.
        const QByteArray jpeg = jpegFrame(size, QColor::fromHsv((i * 40) % 360, 200, 220));
        put32(index, 0x63643030); // "00dc"
        put32(index, 0x10);       // key frame
        // Offsets count from the "movi" type, so the first frame is at 4. This must be taken
        // before the frame is appended.
        put32(index, quint32(4 + movi.size()));
        put32(index, quint32(jpeg.size()));
        movi.append(chunk("00dc", jpeg));
    }
    // Dividing as double keeps the fraction: scale 1 and rate 25 give 40000, where integers would
    // give 0.
    const quint32 microsPerFrame = quint32(double(scale) / rate * 1e6);
    QByteArray avih;
    for (const quint32 v : {microsPerFrame, 0u, 0u, 0x10u, quint32(frames), 0u, 1u, 0u, quint32(size.width()),
                            quint32(size.height()), 0u, 0u, 0u, 0u}) {
        put32(avih, v);
    }
    QByteArray strh("vidsMJPG", 8);
    for (const quint32 v : {0u, 0u, 0u}) { // flags, priority+language, initial frames
        put32(strh, v);
    }
    for (const quint32 v : {scale, rate, 0u, quint32(frames), 0u, 0xFFFFFFFFu, 0u}) {
        put32(strh, v);
    }
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, quint16(size.width()));
    put16(strh, quint16(size.height()));
    QByteArray strf;
    // This header's own length: the fields down to the four closing zeros add up to 40 bytes.
    put32(strf, 40);
    put32(strf, quint32(size.width()));
    put32(strf, quint32(size.height()));
    put16(strf, 1);
    put16(strf, 24);
    strf.append("MJPG", 4);
    put32(strf, quint32(size.width() * size.height() * 3));
    for (int i = 0; i < 4; ++i) {
        put32(strf, 0);
    }
    const QByteArray header = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ", 4) + header + list("movi", movi) + chunk("idx1", index);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(chunk("RIFF", body)) > 0;
}

// Silence, 8 kHz mono 16-bit.
inline bool writeSoundClip(const QString& path, double seconds)
{
    using namespace clips;
    // A fraction of a sample is dropped; 0.5 seconds gives 4000 samples, hence 8000 data bytes.
    const quint32 samples = quint32(seconds * 8000);
    QByteArray format;
    put16(format, 1);
    put16(format, 1);
    put32(format, 8000);
    // Bytes per second: 8000 samples of 2 bytes each.
    put32(format, 16000);
    put16(format, 2);
    put16(format, 16);
    const QByteArray body = QByteArray("WAVE", 4) + chunk("fmt ", format) + chunk("data", QByteArray(int(samples * 2), '\0'));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(chunk("RIFF", body)) > 0;
}

} // namespace tf::testing
