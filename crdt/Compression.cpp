#include "crdt/Compression.h"

#include "crdt/DocumentError.h"

#include <zstd.h>

namespace tf::crdt::Compression {

namespace {

// Level 9 is where the saved traces stop getting much smaller for the time spent.
constexpr int kLevel = 9;

} // namespace

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out(ZSTD_compressBound(bytes.size()));
    const std::size_t n = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), kLevel);
    if (ZSTD_isError(n)) {
        throw DocumentError(std::string("compression failed: ") + ZSTD_getErrorName(n));
    }
    out.resize(n);
    return out;
}

std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes, std::size_t maxSize)
{
    const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
        throw DocumentError("invalid compressed data");
    }
    if (size > maxSize) {
        throw DocumentError("compressed data too large");
    }
    // One frame, nothing after it: a frame's compressed size covers every byte given.
    if (ZSTD_findFrameCompressedSize(bytes.data(), bytes.size()) != bytes.size()) {
        throw DocumentError("invalid compressed data");
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    const std::size_t n = ZSTD_decompress(out.data(), out.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(n) || n != out.size()) {
        throw DocumentError("invalid compressed data");
    }
    return out;
}

} // namespace tf::crdt::Compression
