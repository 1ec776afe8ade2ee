#include "crdt/PackedBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tf::crdt {
namespace {

constexpr std::size_t kBlock = PackedBytes::kBlock;

// Bytes that compress somewhat, as ops do, with a seed so that each block differs.
std::vector<std::uint8_t> bytesOf(std::size_t n, std::mt19937& rng)
{
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(rng() % 7 == 0 ? rng() : rng() % 4);
    }
    return out;
}

// Appends of every size, from a byte to more than a block, against a plain vector; then
// reads from packed blocks, across their edges and into the bytes not yet packed, in an order
// that leaves the unpacked block for another and comes back to it.
TEST(PackedBytesTest, ReadsWhatWasAppendedWhereverItLies)
{
    struct Case {
        const char* what;
        std::size_t most; // bytes an append adds at most
    };
    const Case cases[] = {{"a byte at a time", 1}, {"a keystroke's ops", 12}, {"pastes", 3000}, {"over a block", 2 * kBlock + 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(9);
        PackedBytes packed;
        std::vector<std::uint8_t> model;
        while (model.size() < 3 * kBlock + kBlock / 2) {
            const auto more = bytesOf(1 + rng() % c.most, rng);
            packed.append(more);
            model.insert(model.end(), more.begin(), more.end());
            ASSERT_EQ(packed.size(), model.size());
        }
        const std::size_t edges[] = {0, kBlock - 1, kBlock, 2 * kBlock - 3, 3 * kBlock - 1, 3 * kBlock, model.size() - 1};
        for (std::size_t at : edges) {
            for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{7}, kBlock + 9}) {
                n = std::min(n, model.size() - at);
                const auto read = packed.read(at, n);
                ASSERT_TRUE(std::equal(read.begin(), read.end(), model.begin() + static_cast<std::ptrdiff_t>(at),
                                       model.begin() + static_cast<std::ptrdiff_t>(at + n)))
                    << "at " << at << ", " << n << " bytes";
            }
        }
        for (int i = 0; i < 2000; ++i) {
            const std::size_t at = rng() % model.size();
            ASSERT_EQ(packed[at], model[at]) << "at " << at;
        }
    }
}

} // namespace
} // namespace tf::crdt
