/*
 * Fills buffers from the kernel and turns random bytes into unbiased numbers. fill() is fillFrom()
 * with getrandom as its reader; uniformBelow() takes bytes from the given source and draws again
 * until a value is in range. Failures leave as exceptions, so a caller never carries on with a
 * partly filled buffer.
 */
#include "platform/random/SecureRandom.h"

#include <sys/random.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace tf::SecureRandom {

void fill(std::span<std::uint8_t> bytes)
{
    fillFrom(bytes, [](void* buffer, std::size_t length) { return getrandom(buffer, length, 0); });
}

void fillFrom(std::span<std::uint8_t> bytes, const ReadFunction& read)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(bytes.data() + done, bytes.size() - done);
        // Nothing was delivered, so done stays put and the same stretch is asked for again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw RandomSourceError(QStringLiteral("secure random source failed: %1")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (got == 0) {
            throw RandomSourceError(QStringLiteral("secure random source delivered nothing"));
        }
        done += static_cast<std::size_t>(got);
    }
}

std::uint32_t uniformBelow(std::uint32_t bound, const ByteSource& source)
{
    if (bound == 0) {
        throw RandomSourceError(QStringLiteral("empty random range"));
    }
    if (bound == 1) {
        return 0;
    }
    const std::uint32_t largest = bound - 1;
    const int bits = std::bit_width(largest);
    // Bound 3 gives largest 2, two bits and mask 3, from one byte. At 32 bits the shift would be
    // undefined, hence the written-out mask.
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
    const std::size_t byteCount = static_cast<std::size_t>((bits + 7) / 8);
    std::array<std::uint8_t, 4> draw{};
    for (;;) {
        source(std::span(draw.data(), byteCount));
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < byteCount; ++i) {
            value = (value << 8) | draw[i];
        }
        value &= mask;
        if (value < bound) {
            return value;
        }
    }
}

} // namespace tf::SecureRandom
