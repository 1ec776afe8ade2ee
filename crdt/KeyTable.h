#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tf::crdt {

// A hash table from nonzero 64-bit keys (OpId::key()) to pointers, open addressing with
// linear probing in one flat array: a sequence holds one entry per element ever inserted,
// and a node per entry would cost an allocation each. Kept at most half full, where
// linear probing stays short.
template <typename T>
class KeyTable {
public:
    T* find(std::uint64_t key) const
    {
        if (slots_.empty()) {
            return nullptr;
        }
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (s.key == key) {
                return s.value;
            }
            if (s.key == 0) {
                return nullptr;
            }
        }
    }

    bool contains(std::uint64_t key) const { return find(key) != nullptr; }

    // Adds the key or points it elsewhere.
    void set(std::uint64_t key, T* value)
    {
        if ((size_ + 1) * 2 > slots_.size()) {
            grow();
        }
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (s.key == key) {
                s.value = value;
                return;
            }
            if (s.key == 0) {
                s = {key, value};
                ++size_;
                return;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        T* value = nullptr;
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t key) const
    {
        // Fibonacci hashing: the ids of one run differ only in their low counter bits.
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void grow()
    {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
        old.swap(slots_);
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
        size_ = 0;
        for (const Slot& s : old) {
            if (s.key != 0) {
                set(s.key, s.value);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

} // namespace tf::crdt
