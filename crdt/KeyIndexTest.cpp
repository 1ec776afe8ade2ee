#include "crdt/KeyIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace tf::crdt {
namespace {

std::optional<std::pair<std::uint64_t, int>> atOrBefore(const std::map<std::uint64_t, int>& model, std::uint64_t key)
{
    auto it = model.upper_bound(key);
    if (it == model.begin()) {
        return std::nullopt;
    }
    --it;
    return *it;
}

// Sets, overwrites and erases against a map, through enough keys that blocks split and
// empty, starting empty or from a sorted list; every few steps a look-up of every kind of key
// (present, between, before all, after all).
TEST(KeyIndexTest, FollowsAnOrderedMap)
{
    struct Case {
        const char* what;
        std::size_t loaded;   // sorted entries assigned first
        std::uint64_t spread; // keys drawn from 0 .. spread - 1
        int eraseEvery;       // one step in this many erases
    };
    const Case cases[] = {
        {"growing", 0, 100000, 10},
        {"few keys, many erased", 0, 600, 2},
        {"loaded, then edited", 3000, 100000, 3},
        {"loaded, then emptied", 700, 1400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(3);
        KeyIndex<int> index;
        std::map<std::uint64_t, int> model;
        std::vector<KeyIndex<int>::Entry> sorted;
        for (std::size_t i = 0; i < c.loaded; ++i) {
            sorted.push_back({2 * i + 1, static_cast<int>(i)});
            model.emplace(2 * i + 1, static_cast<int>(i));
        }
        index.assign(std::move(sorted));
        for (int step = 0; step < 20000; ++step) {
            const std::uint64_t key = rng() % c.spread;
            if (rng() % c.eraseEvery == 0) {
                index.erase(key);
                model.erase(key);
            } else {
                index.set(key, step);
                model[key] = step;
            }
            ASSERT_EQ(index.empty(), model.empty());
            if (step % 97 != 0) {
                continue;
            }
            for (std::uint64_t probe : {key, key + 1, key - 1, std::uint64_t{0}, c.spread + 5,
                                        static_cast<std::uint64_t>(rng() % c.spread)}) {
                const auto* got = index.atOrBefore(probe);
                const auto want = atOrBefore(model, probe);
                ASSERT_EQ(got != nullptr, want.has_value()) << "step " << step << ", key " << probe;
                if (want) {
                    ASSERT_EQ(got->key, want->first) << "step " << step << ", key " << probe;
                    ASSERT_EQ(got->value, want->second) << "step " << step << ", key " << probe;
                }
            }
        }
    }
}

} // namespace
} // namespace tf::crdt
