/*
 * Checks that packing and unpacking return the same bytes, that repetitive input shrinks, and that
 * damaged input ends in DocumentError or in output within the limit. One helper does the damaging
 * for both zstd frames and version 1 streams, taking the decoder as a function. The generators
 * have fixed seeds, so a failing round fails again on the next run.
 */
#include "crdt/Compression.h"

#include "crdt/DocumentError.h"
#include "crdt/Version1Decompression.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fromString(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Feeds decode 3000 copies of the bytes, cut short or with a byte altered; decode either
// throws DocumentError or gives at most maxSize bytes.
void expectDamageFailsCleanly(const Bytes& bytes, unsigned seed, std::size_t maxSize,
                              const std::function<Bytes(const Bytes&)>& decode)
{
    std::mt19937 rng(seed);
    // One round in three truncates and the other two alter a byte, so 1000 cuts and 2000
    // alterations are tried.
    for (int i = 0; i < 3000; ++i) {
        Bytes damaged = bytes;
        if (i % 3 == 0) {
            // The remainder is below the size, so the copy is always shorter and may be empty. The
            // input itself must not be empty, or this divides by zero.
            damaged.resize(rng() % damaged.size());
        } else {
            // The mask lies in 1 to 255 and is never 0, so the chosen byte really changes.
            damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        }
        // Only DocumentError is swallowed; another exception type leaves the helper and fails the
        // test.
        try {
            EXPECT_LE(decode(damaged).size(), maxSize);
        } catch (const DocumentError&) {
        }
    }
}

TEST(CompressionTest, RoundTripsAndShrinksWhatRepeats)
{
    std::mt19937 rng(3);
    Bytes random(5000);
    for (auto& b : random) {
        b = static_cast<std::uint8_t>(rng());
    }
    std::string prose;
    for (int i = 0; prose.size() < 100000; ++i) {
        prose += "\\section{Chapter " + std::to_string(i % 37) + "} The quick brown fox jumps over the lazy dog. ";
    }
    struct Case {
        const char* what;
        Bytes input;
        double maxRatio;
    };
    // The ratio is read only for inputs above 1000 bytes, so the 100 of the two tiny cases is a
    // filler. Random bytes may grow a little, hence 1.1.
    const Case cases[] = {
        {"empty", {}, 100},
        {"one byte", {42}, 100},
        {"one repeated byte", Bytes(70000, 'a'), 0.01},
        {"random bytes", random, 1.1},
        {"text", fromString(prose), 0.2},
    };
    for (const auto& c : cases) {
        const Bytes packed = Compression::compress(c.input);
        EXPECT_EQ(Compression::decompress(packed, c.input.size()), c.input) << c.what;
        if (c.input.size() > 1000) {
            EXPECT_LT(static_cast<double>(packed.size()) / static_cast<double>(c.input.size()), c.maxRatio) << c.what;
        }
        if (!c.input.empty()) {
            // A limit one byte under the real size must already be refused. Empty input is left
            // out because 0 - 1 would wrap to the largest size.
            EXPECT_THROW(Compression::decompress(packed, c.input.size() - 1), DocumentError) << c.what;
        }
    }
}

TEST(CompressionTest, DamagedOrPaddedFramesFailCleanly)
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "line " + std::to_string(i * 7 % 13) + " of a note\n";
    }
    const Bytes input = fromString(text);
    const Bytes packed = Compression::compress(input);
    expectDamageFailsCleanly(packed, 9, 1 << 20, [](const Bytes& b) { return Compression::decompress(b, 1 << 20); });
    Bytes trailing = packed;
    trailing.push_back(0);
    Bytes twice = packed;
    twice.insert(twice.end(), packed.begin(), packed.end());
    // Both inputs begin with an intact frame, so the error has to come from noticing what follows
    // it.
    EXPECT_THROW(Compression::decompress(trailing, 1 << 20), DocumentError);
    EXPECT_THROW(Compression::decompress(twice, 1 << 20), DocumentError);
}

// The compressed stream inside the version 1 fixture, altered anywhere, never reads past
// its data nor produces more than asked for.
TEST(CompressionTest, DamagedVersionOneStreamsFailCleanly)
{
    std::ifstream in(std::string(TF_CRDT_TESTDATA) + "/version1.tfdoc", std::ios::binary);
    const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Byte 9 is read next and the stream starts at byte 10, so more than 10 bytes leave a stream
    // that is not empty, as the damaging helper requires.
    ASSERT_GT(saved.size(), 10u);
    ASSERT_EQ(saved[9], 1); // stored compressed
    const Bytes stream(saved.begin() + 10, saved.end());
    const Bytes content = Version1Decompression::decompress(stream, 1 << 20);
    EXPECT_THROW(Version1Decompression::decompress(stream, content.size() - 1), DocumentError);
    expectDamageFailsCleanly(stream, 4, content.size(), [&](const Bytes& b) {
        return Version1Decompression::decompress(b, content.size());
    });
    // A stated size far beyond what the bits can give is refused before any work.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00};
    EXPECT_THROW(Version1Decompression::decompress(huge, std::size_t{1} << 40), DocumentError);
}

} // namespace
} // namespace tf::crdt
