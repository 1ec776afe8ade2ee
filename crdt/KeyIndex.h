#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace tf::crdt {

// An ordered map of 64-bit keys, kept as sorted blocks of at most kBlock entries: some 20
// bytes an entry where a tree of nodes takes 56, and a sequence holds one for each of its runs.
template <typename T>
class KeyIndex {
public:
    struct Entry {
        std::uint64_t key;
        T value;
    };
    static constexpr std::size_t kBlock = 256;

    bool empty() const { return blocks_.empty(); }

    // Fills an empty index with entries sorted by key, each key once.
    void assign(std::vector<Entry>&& sorted)
    {
        blocks_.clear();
        firsts_.clear();
        for (std::size_t at = 0; at < sorted.size(); at += kBlock / 2) {
            const auto begin = sorted.begin() + static_cast<std::ptrdiff_t>(at);
            const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(std::min(sorted.size(), at + kBlock / 2));
            blocks_.emplace_back(begin, end);
            firsts_.push_back(begin->key);
        }
    }

    void set(std::uint64_t key, T value)
    {
        if (blocks_.empty()) {
            blocks_.push_back({{key, value}});
            firsts_.push_back(key);
            return;
        }
        const std::size_t b = blockOf(key);
        auto& block = blocks_[b];
        const auto it = lowerBound(block, key);
        if (it != block.end() && it->key == key) {
            it->value = value;
            return;
        }
        block.insert(it, {key, value});
        firsts_[b] = block.front().key;
        if (block.size() > kBlock) {
            split(b);
        }
    }

    void erase(std::uint64_t key)
    {
        if (blocks_.empty()) {
            return;
        }
        const std::size_t b = blockOf(key);
        auto& block = blocks_[b];
        const auto it = lowerBound(block, key);
        if (it == block.end() || it->key != key) {
            return;
        }
        block.erase(it);
        if (block.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(b));
        } else {
            firsts_[b] = block.front().key;
        }
    }

    // The entry with the highest key at most key, or null.
    const Entry* atOrBefore(std::uint64_t key) const
    {
        if (blocks_.empty() || key < firsts_.front()) {
            return nullptr;
        }
        const auto& block = blocks_[blockOf(key)];
        const auto it = std::upper_bound(block.begin(), block.end(), key,
                                         [](std::uint64_t k, const Entry& e) { return k < e.key; });
        return &*std::prev(it);
    }

private:
    // The block a key belongs in: the last whose first key is at most key, else the first.
    std::size_t blockOf(std::uint64_t key) const
    {
        const auto it = std::upper_bound(firsts_.begin(), firsts_.end(), key);
        return it == firsts_.begin() ? 0 : static_cast<std::size_t>(it - firsts_.begin()) - 1;
    }
    static typename std::vector<Entry>::iterator lowerBound(std::vector<Entry>& block, std::uint64_t key)
    {
        return std::lower_bound(block.begin(), block.end(), key,
                                [](const Entry& e, std::uint64_t k) { return e.key < k; });
    }
    void split(std::size_t b)
    {
        auto& block = blocks_[b];
        const auto half = block.begin() + static_cast<std::ptrdiff_t>(block.size() / 2);
        // Both halves as long as they are: the block grew to twice its room when it filled.
        std::vector<Entry> upper(half, block.end());
        std::vector<Entry> lower(block.begin(), half);
        block = std::move(lower);
        const std::uint64_t first = upper.front().key;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(upper));
        firsts_.insert(firsts_.begin() + static_cast<std::ptrdiff_t>(b + 1), first);
    }

    std::vector<std::vector<Entry>> blocks_;
    std::vector<std::uint64_t> firsts_; // of each block
};

} // namespace tf::crdt
