/*
 * Checks filling and range reduction with scripted input, whose outcome can be worked out by hand,
 * and uses the kernel's source only for properties that hold with near certainty. ScriptedBytes
 * feeds uniformBelow(), while lambdas in the shape of getrandom feed fillFrom(). Counting the
 * reads, or the script bytes left over, shows how a result was reached and not just that it was
 * right.
 */
#include "platform/random/SecureRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace tf {
namespace {

// Hands out the given bytes in order; a test that draws more than it
// scripted fails loudly instead of reading garbage.
class ScriptedBytes {
public:
    explicit ScriptedBytes(std::vector<std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    // The returned function refers back to this object, so it must not outlive it, and every
    // function handed out draws from the same queue.
    SecureRandom::ByteSource source()
    {
        return [this](std::span<std::uint8_t> out) {
            for (auto& b : out) {
                if (bytes_.empty()) {
                    throw RandomSourceError(QStringLiteral("script exhausted"));
                }
                b = bytes_.front();
                bytes_.pop_front();
            }
        };
    }
    std::size_t left() const { return bytes_.size(); }

private:
    std::deque<std::uint8_t> bytes_;
};

TEST(SecureRandomTest, FillsWholeBufferWithFreshBytes)
{
    std::array<std::uint8_t, 64> a{};
    std::array<std::uint8_t, 64> b{};
    SecureRandom::fill(a);
    SecureRandom::fill(b);
    // 64 zero bytes would turn up by chance once in 2^512 fills, so all zeros means the buffer was
    // not written.
    EXPECT_FALSE(std::all_of(a.begin(), a.end(), [](auto x) { return x == 0; }));
    EXPECT_NE(a, b);
}

TEST(SecureRandomTest, FillFromRetriesShortReadsAndInterruptions)
{
    int calls = 0;
    std::uint8_t next = 1;
    const SecureRandom::ReadFunction read = [&](void* buffer, std::size_t length) -> ssize_t {
        ++calls;
        // The interruption comes after three bytes are stored, so the retry has to go on at the
        // fourth byte; starting over would overwrite 1, 2, 3 and break the sequence expected
        // below.
        if (calls == 2) {
            errno = EINTR;
            return -1;
        }
        // At most three bytes per read.
        const std::size_t n = std::min<std::size_t>(length, 3);
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = next++;
        }
        return static_cast<ssize_t>(n);
    };
    std::array<std::uint8_t, 8> bytes{};
    SecureRandom::fillFrom(bytes, read);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(calls, 4); // 3 bytes, EINTR, 3 bytes, 2 bytes
}

TEST(SecureRandomTest, FillFromFailureThrowsInsteadOfLeavingZeros)
{
    struct Case {
        const char* name;
        ssize_t result;
        int error;
    };
    const Case cases[] = {
        {"kernel error", -1, ENOSYS},
        {"empty read", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty read sets errno to 0, so it can only be recognised by its count, not by an
        // error code.
        const SecureRandom::ReadFunction read = [&](void*, std::size_t) -> ssize_t {
            errno = c.error;
            return c.result;
        };
        std::array<std::uint8_t, 16> bytes{};
        EXPECT_THROW(SecureRandom::fillFrom(bytes, read), RandomSourceError);
    }
}

TEST(SecureRandomTest, UniformBelowRejectsDrawsOutsideTheRange)
{
    struct Case {
        const char* name;
        std::uint32_t bound;
        std::vector<std::uint8_t> script;
        std::uint32_t expected;
    };
    // The mask is the smallest run of one bits that covers bound − 1. For 3 it is 0x03, so 0xFD
    // gives 1; for 4096 it is 0xFFF, so 0xFFFF gives 4095; for 2048 it is 0x7FF, so 0x03E8 gives
    // 1000 and 0xF801 gives 1. In the last case 0xFFFFFFFF equals the bound and is rejected, and
    // the second draw gives 0x100.
    const Case cases[] = {
        // Bound 3 masks to two bits; 3 is rejected, the next draw counts.
        {"rejects then accepts", 3, {0xFF, 0x02}, 2},
        {"mask keeps low bits", 3, {0xFD}, 1},
        {"power of two needs no rejection", 4096, {0xFF, 0xFF}, 4095},
        {"two bytes big-endian", 2048, {0x03, 0xE8}, 1000},
        {"high bits above the mask ignored", 2048, {0xF8, 0x01}, 1},
        {"four-byte range", 0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBytes bytes(c.script);
        EXPECT_EQ(SecureRandom::uniformBelow(c.bound, bytes.source()), c.expected);
        // Too many draws would throw in the script; too few would leave bytes here.
        EXPECT_EQ(bytes.left(), 0u);
    }
}

TEST(SecureRandomTest, UniformBelowTrivialAndEmptyRanges)
{
    // The script is empty, so a bound of 1 must be answered without drawing.
    ScriptedBytes none({});
    EXPECT_EQ(SecureRandom::uniformBelow(1, none.source()), 0u);
    EXPECT_THROW(SecureRandom::uniformBelow(0, none.source()), RandomSourceError);
}

TEST(SecureRandomTest, UniformBelowFromTheKernelStaysInRange)
{
    std::array<int, 5> seen{};
    for (int i = 0; i < 2000; ++i) {
        // Bound 5 takes three bits of each byte, so draws of 5, 6 and 7 have to be rejected here.
        const auto v = SecureRandom::uniformBelow(5);
        ASSERT_LT(v, 5u);
        ++seen[v];
    }
    // Every value turns up (a miss has odds far below 1e-100).
    for (int count : seen) {
        EXPECT_GT(count, 0);
    }
}

} // namespace
} // namespace tf
