#pragma once

#include "platform/error/TfError.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tf {

// The system's secure random source could not deliver. Whatever asked for
// the bytes must fail too: a zero-filled buffer would pass for random.
class RandomSourceError : public TfError {
public:
    using TfError::TfError;
};

// Cryptographically secure random bytes from the kernel (getrandom(2)).
namespace SecureRandom {

// Fills a buffer with random bytes; the form every consumer takes, so tests
// can hand in a scripted source instead.
using ByteSource = std::function<void(std::span<std::uint8_t>)>;

// One read from the kernel: fills up to `length` bytes at `buffer` and
// returns how many, or -1 with errno set (the shape of getrandom(2)).
using ReadFunction = std::function<ssize_t(void* buffer, std::size_t length)>;

// Fills `bytes` from getrandom(2). Throws RandomSourceError on failure.
void fill(std::span<std::uint8_t> bytes);

// Fills `bytes` through `read`, retrying short reads and EINTR. Throws
// RandomSourceError when a read fails or delivers nothing.
void fillFrom(std::span<std::uint8_t> bytes, const ReadFunction& read);

// A uniformly random value in 0 ..< bound (bound ≥ 1), without modulo bias:
// each draw takes the fewest bytes that cover bound − 1 (big-endian), masks
// them to the next power of two and is thrown away when not below bound.
std::uint32_t uniformBelow(std::uint32_t bound, const ByteSource& source = fill);

} // namespace SecureRandom
} // namespace tf
