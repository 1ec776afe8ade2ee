/*
 * Packs and unpacks single zstd frames, turning library failures into DocumentError. compress and
 * decompress each borrow their thread's context and are done with it when they return, so no
 * setting carries over between calls. decompress asks contentSize first, so no output is allocated
 * for a claim above the caller's limit.
 */
#include "crdt/Compression.h"

#include "crdt/DocumentError.h"

#include <zstd.h>

#include <memory>

namespace tf::crdt::Compression {

namespace {

// zstd returns lengths and error codes in the same size_t, so a result has to pass this test
// before it is used as a length.
void check(std::size_t rc, const char* what)
{
    if (ZSTD_isError(rc)) {
        throw DocumentError(std::string(what) + ZSTD_getErrorName(rc));
    }
}

// One context of each kind per thread, reset before each use: a save compresses many
// columns, and setting a context up costs more than a short column.
ZSTD_CCtx* compressor()
{
    thread_local const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) {
        throw DocumentError("compression failed: out of memory");
    }
    // Also clears what a call that threw halfway left behind.
    check(ZSTD_CCtx_reset(cctx.get(), ZSTD_reset_session_and_parameters), "compression failed: ");
    return cctx.get();
}

ZSTD_DCtx* decompressor()
{
    thread_local const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!dctx || ZSTD_isError(ZSTD_DCtx_reset(dctx.get(), ZSTD_reset_session_and_parameters))) {
        throw DocumentError("invalid compressed data");
    }
    return dctx.get();
}

} // namespace

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix, int level)
{
    ZSTD_CCtx* cctx = compressor();
    check(ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level), "compression failed: ");
    if (!prefix.empty()) {
        // zstd refers to the prefix without copying it, so its bytes must stay in place until
        // ZSTD_compress2 returns. Unpacking needs the same prefix again.
        check(ZSTD_CCtx_refPrefix(cctx, prefix.data(), prefix.size()), "compression failed: ");
    }
    // The bound covers the worst case for this input length, even bytes that do not shrink; the
    // vector is cut to the real length afterwards.
    std::vector<std::uint8_t> out(ZSTD_compressBound(bytes.size()));
    const std::size_t n = ZSTD_compress2(cctx, out.data(), out.size(), bytes.data(), bytes.size());
    check(n, "compression failed: ");
    out.resize(n);
    return out;
}

std::size_t contentSize(std::span<const std::uint8_t> bytes, std::size_t maxSize)
{
    // This reads the size the frame header claims; decompress later holds it against what really
    // came out.
    const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
        throw DocumentError("invalid compressed data");
    }
    // Compared before the cast below, so the cast cannot lose bits. With maxSize 256, a claim of
    // 256 passes and 300 throws.
    if (size > maxSize) {
        throw DocumentError("compressed data too large");
    }
    // One frame, nothing after it: a frame's compressed size covers every byte given.
    if (ZSTD_findFrameCompressedSize(bytes.data(), bytes.size()) != bytes.size()) {
        throw DocumentError("invalid compressed data");
    }
    return static_cast<std::size_t>(size);
}

std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes, std::size_t maxSize,
                                     std::span<const std::uint8_t> prefix)
{
    const std::size_t size = contentSize(bytes, maxSize);
    ZSTD_DCtx* dctx = decompressor();
    if (!prefix.empty() && ZSTD_isError(ZSTD_DCtx_refPrefix(dctx, prefix.data(), prefix.size()))) {
        throw DocumentError("invalid compressed data");
    }
    std::vector<std::uint8_t> out(size);
    const std::size_t n = ZSTD_decompressDCtx(dctx, out.data(), out.size(), bytes.data(), bytes.size());
    // A frame giving fewer bytes than it claimed would leave zeros at the end of out, so that
    // counts as invalid too.
    if (ZSTD_isError(n) || n != out.size()) {
        throw DocumentError("invalid compressed data");
    }
    return out;
}

} // namespace tf::crdt::Compression
