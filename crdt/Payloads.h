#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tf::crdt {

// The payloads of a chunk of sequence elements (characters, or indices into a list's values),
// each in as few bytes as the widest of them needs: one for Latin-1 text, which most text is,
// two for the rest of the first plane, four beyond. A text then takes about a byte a
// character, and making room inside a chunk moves a quarter of the bytes.
class Payloads {
public:
    std::size_t size() const { return bytes_.size() / width_; }
    std::uint32_t operator[](std::size_t i) const
    {
        switch (width_) {
        case 1:
            return bytes_[i];
        case 2:
            return load<std::uint16_t>(i);
        default:
            return load<std::uint32_t>(i);
        }
    }
    void insert(std::size_t at, std::span<const std::uint32_t> values);
    // Appends values below 256, as they are (a stretch of Latin-1 text as it is saved).
    void append(std::span<const std::uint8_t> values);
    void append(std::uint32_t value) { insert(size(), std::span(&value, 1)); }
    // Makes room for count more at the current width.
    void reserve(std::size_t count) { bytes_.reserve(bytes_.size() + count * width_); }
    // Appends count payloads of from, from its index first on.
    void append(const Payloads& from, std::size_t first, std::size_t count);
    void erase(std::size_t at, std::size_t count);

    template <typename F>
    void forEach(F&& f) const
    {
        // The width chosen once, not per payload: reading a page's text is this loop.
        const std::size_t n = size();
        switch (width_) {
        case 1:
            for (const std::uint8_t b : bytes_) {
                f(std::uint32_t{b});
            }
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i) {
                f(std::uint32_t{load<std::uint16_t>(i)});
            }
            break;
        default:
            for (std::size_t i = 0; i < n; ++i) {
                f(load<std::uint32_t>(i));
            }
        }
    }

private:
    template <typename T>
    T load(std::size_t i) const
    {
        T v;
        std::memcpy(&v, bytes_.data() + i * sizeof(T), sizeof(T));
        return v;
    }
    void store(std::size_t i, std::uint32_t v);
    static std::uint8_t widthFor(std::uint32_t v) { return v < 0x100 ? 1 : v < 0x10000 ? 2 : 4; }
    void widen(std::uint8_t width);
    void makeRoom(std::size_t count);

    std::vector<std::uint8_t> bytes_;
    std::uint8_t width_ = 1;
};

} // namespace tf::crdt
