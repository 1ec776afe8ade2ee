#include "crdt/Payloads.h"

#include <algorithm>
#include <cstring>

namespace tf::crdt {

void Payloads::store(std::size_t i, std::uint32_t v)
{
    switch (width_) {
    case 1:
        bytes_[i] = static_cast<std::uint8_t>(v);
        break;
    case 2: {
        const auto narrow = static_cast<std::uint16_t>(v);
        std::memcpy(bytes_.data() + 2 * i, &narrow, 2);
        break;
    }
    default:
        std::memcpy(bytes_.data() + 4 * i, &v, 4);
    }
}

void Payloads::widen(std::uint8_t width)
{
    if (width <= width_) {
        return;
    }
    const std::size_t n = size();
    std::vector<std::uint32_t> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = (*this)[i];
    }
    width_ = width;
    bytes_.assign(n * width_, 0);
    for (std::size_t i = 0; i < n; ++i) {
        store(i, values[i]);
    }
}

void Payloads::makeRoom(std::size_t count)
{
    // A quarter more at a time, not twice: a text's payloads are most of what it holds.
    const std::size_t need = bytes_.size() + count * width_;
    if (need > bytes_.capacity()) {
        bytes_.reserve(std::max(need, bytes_.capacity() + bytes_.capacity() / 4 + 16));
    }
}

void Payloads::insert(std::size_t at, std::span<const std::uint32_t> values)
{
    // Every value is below a width's bound when all of them together (or-ed) are.
    std::uint32_t all = 0;
    for (auto v : values) {
        all |= v;
    }
    widen(std::max(width_, widthFor(all)));
    makeRoom(values.size());
    if (width_ == 1) {
        // Narrowed as they are copied in: every value fits a byte.
        bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
        return;
    }
    bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(at * width_), values.size() * width_, 0);
    for (std::size_t k = 0; k < values.size(); ++k) {
        store(at + k, values[k]);
    }
}

void Payloads::append(std::span<const std::uint8_t> values)
{
    makeRoom(values.size());
    if (width_ == 1) {
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        return;
    }
    const std::size_t at = size();
    bytes_.resize(bytes_.size() + values.size() * width_);
    for (std::size_t k = 0; k < values.size(); ++k) {
        store(at + k, values[k]);
    }
}

void Payloads::append(const Payloads& from, std::size_t first, std::size_t count)
{
    widen(from.width_);
    makeRoom(count);
    const std::size_t at = size();
    if (from.width_ == width_) {
        const auto begin = from.bytes_.begin() + static_cast<std::ptrdiff_t>(first * width_);
        bytes_.insert(bytes_.end(), begin, begin + static_cast<std::ptrdiff_t>(count * width_));
        return;
    }
    bytes_.resize(bytes_.size() + count * width_);
    for (std::size_t k = 0; k < count; ++k) {
        store(at + k, from[first + k]);
    }
}

void Payloads::erase(std::size_t at, std::size_t count)
{
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(at * width_);
    bytes_.erase(begin, begin + static_cast<std::ptrdiff_t>(count * width_));
    // What a deleted stretch took is given back once it is more than what is left.
    if (bytes_.capacity() > 2 * bytes_.size() + 64) {
        bytes_.shrink_to_fit();
    }
}

} // namespace tf::crdt
