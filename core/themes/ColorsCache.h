#pragma once

#include "core/themes/ColorSetColors.h"

#include <functional>
#include <future>
#include <mutex>
#include <unordered_map>

namespace tf {

// The process-wide store of derived colour tokens, keyed by the whole set.
// Entries are added and never removed. The lock guards only the lookup and
// the store, never a derivation: a set is derived outside it, once, and a
// thread that asks for a set already being derived waits for that result
// instead of deriving it again.
class ColorsCache {
public:
    using Derive = std::function<ColorSet::Colors(const ColorSet&)>;

    // The derivation is a seam for tests that count it.
    explicit ColorsCache(Derive derive = &ColorSet::Colors::make);
    ColorsCache(const ColorsCache&) = delete;
    ColorsCache& operator=(const ColorsCache&) = delete;

    static ColorsCache& shared();

    ColorSet::Colors colors(const ColorSet& set);
    std::size_t size() const;

private:
    using Entry = std::shared_future<ColorSet::Colors>;

    Derive derive_;
    mutable std::mutex lock_;
    std::unordered_map<ColorSet, Entry, ColorSetHash> cache_;
};

} // namespace tf
