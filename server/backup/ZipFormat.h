/*
 * Gives the ZIP reader and writer one shared set of layout constants, and the helpers that turn
 * numbers into little-endian bytes and back.
 */
#pragma once

#include <QByteArray>

#include <cstdint>

namespace tf::server::ZipFormat {

// Record signatures and fixed sizes of the ZIP layout (little-endian).
inline constexpr std::uint32_t localSignature = 0x04034b50;
inline constexpr std::uint32_t centralSignature = 0x02014b50;
inline constexpr std::uint32_t endSignature = 0x06054b50;
inline constexpr std::uint32_t end64Signature = 0x06064b50;
inline constexpr std::uint32_t locator64Signature = 0x07064b50;
inline constexpr std::uint16_t zip64ExtraId = 0x0001;
inline constexpr int localHeaderBytes = 30;
inline constexpr int centralHeaderBytes = 46;
inline constexpr int endBytes = 22;
inline constexpr int end64Bytes = 56;
inline constexpr int locator64Bytes = 20;
inline constexpr std::uint16_t utf8NameFlag = 0x0800;
inline constexpr std::uint16_t stored = 0;
inline constexpr std::uint16_t deflated = 8;
// In a 32-bit field this value is also the marker that sends a reader to the ZIP64 extra field.
inline constexpr std::uint32_t classicMax = 0xFFFFFFFFu;
inline constexpr std::uint16_t classicMaxEntries = 0xFFFF;

inline void put16(QByteArray& out, std::uint64_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

inline void put32(QByteArray& out, std::uint64_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

inline void put64(QByteArray& out, std::uint64_t v)
{
    put32(out, v & 0xFFFFFFFFu);
    put32(out, v >> 32);
}

// Goes from the highest byte down: the bytes 50 4B give 0x4B first, then 0x4B50. The cast to
// unsigned char keeps bytes from 0x80 up from sign-extending over the rest. The caller must have
// checked that the range lies within the array.
inline std::uint64_t get(const QByteArray& in, qsizetype at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in.at(at + i));
    return v;
}

} // namespace tf::server::ZipFormat
