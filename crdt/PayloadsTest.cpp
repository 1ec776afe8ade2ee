/*
 * Drives two Payloads with seeded random edits and repeats each edit on plain vectors. p takes
 * inserts, erases and byte appends, while other only collects stretches of p. Sizes of p are
 * compared after each step, contents once the steps are done.
 */
#include "crdt/Payloads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tf::crdt {
namespace {

// Collects through forEach, whose loops are separate from operator[]; the test checks p by both.
std::vector<std::uint32_t> valuesOf(const Payloads& p)
{
    std::vector<std::uint32_t> out;
    p.forEach([&](std::uint32_t v) { out.push_back(v); });
    return out;
}

// Inserts, appends (of bytes and of another's payloads) and erases against a plain vector, with values that make the payloads
// widen from one byte to two and four in the middle of what they hold.
TEST(PayloadsTest, FollowAPlainVectorAsTheyWiden)
{
    struct Case {
        const char* what;
        std::uint32_t widest;
    };
    // The widest value decides how far p can widen: 0xFF keeps it at one byte, 0xFFFF allows two,
    // and the last two cases can reach four.
    const Case cases[] = {{"Latin-1", 0xFF}, {"first plane", 0xFFFF}, {"beyond", 0x10FFFF}, {"list indices", UINT32_MAX}};
    for (const auto& c : cases) {
        std::mt19937 rng(4);
        Payloads p;
        Payloads other;
        std::vector<std::uint32_t> model, otherModel;
        for (int step = 0; step < 3000; ++step) {
            // Mostly narrow values, so that the widening comes late.
            const auto value = [&] {
                // The sum is taken in 64 bits because UINT32_MAX + 1 would wrap to 0 in 32, and a
                // remainder by 0 is undefined.
                return rng() % 50 == 0 ? static_cast<std::uint32_t>(rng() % (std::uint64_t{c.widest} + 1)) : rng() % 128;
            };
            switch (rng() % 5) {
            case 0:
            case 1: {
                std::vector<std::uint32_t> values(1 + rng() % 5);
                for (auto& v : values) {
                    v = value();
                }
                // One past the last index is drawn too, which inserts at the end and also works
                // while the model is empty.
                const std::size_t at = rng() % (model.size() + 1);
                p.insert(at, values);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
                break;
            }
            case 2:
                if (!model.empty()) {
                    const std::size_t at = rng() % model.size();
                    // Cut to what is left from at: with 10 values and at 8, no more than 2 go.
                    const std::size_t n = 1 + rng() % std::min<std::size_t>(4, model.size() - at);
                    p.erase(at, n);
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at),
                                model.begin() + static_cast<std::ptrdiff_t>(at + n));
                }
                break;
            case 3: {
                // Bytes as a loaded text's one-byte characters come, at whatever width.
                std::vector<std::uint8_t> bytes(1 + rng() % 20);
                for (auto& b : bytes) {
                    b = static_cast<std::uint8_t>(rng());
                }
                p.append(bytes);
                model.insert(model.end(), bytes.begin(), bytes.end());
                break;
            }
            default:
                if (!model.empty()) {
                    const std::size_t first = rng() % model.size();
                    const std::size_t n = 1 + rng() % (model.size() - first);
                    // p never narrows, so each append brings other to p's present width, rewriting
                    // what it already holds if that was narrower.
                    other.append(p, first, n);
                    otherModel.insert(otherModel.end(), model.begin() + static_cast<std::ptrdiff_t>(first),
                                      model.begin() + static_cast<std::ptrdiff_t>(first + n));
                }
            }
            ASSERT_EQ(p.size(), model.size()) << c.what;
        }
        EXPECT_EQ(valuesOf(p), model) << c.what;
        EXPECT_EQ(valuesOf(other), otherModel) << c.what;
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(p[i], model[i]) << c.what << " at " << i;
        }
    }
}

} // namespace
} // namespace tf::crdt
