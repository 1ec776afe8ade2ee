#include "crdt/Compression.h"

#include "crdt/DocumentError.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fromString(const std::string& s)
{
    return Bytes(s.begin(), s.end());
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
            EXPECT_THROW(Compression::decompress(packed, c.input.size() - 1), DocumentError) << c.what;
        }
    }
}

TEST(CompressionTest, DamagedStreamsFailCleanly)
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "line " + std::to_string(i * 7 % 13) + " of a note\n";
    }
    const Bytes input = fromString(text);
    const Bytes packed = Compression::compress(input);
    std::mt19937 rng(9);
    for (int i = 0; i < 3000; ++i) {
        Bytes damaged = packed;
        if (i % 3 == 0) {
            damaged.resize(rng() % damaged.size());
        } else {
            damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        }
        try {
            const Bytes out = Compression::decompress(damaged, 1 << 20);
            EXPECT_LE(out.size(), std::size_t{1} << 20);
        } catch (const DocumentError&) {
        }
    }
    // A stated size far beyond what the bits can give is refused before any work.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00};
    EXPECT_THROW(Compression::decompress(huge, std::size_t{1} << 40), DocumentError);
}

} // namespace
} // namespace tf::crdt
