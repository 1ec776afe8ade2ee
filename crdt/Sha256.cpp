/*
 * Computes SHA-256 digests along two paths that give the same bytes. digest() takes the
 * instruction path when the flag set at start-up allows it, otherwise libsodium's. The instruction
 * path compresses the whole blocks straight from the input, then a padded tail built on the stack,
 * carrying one eight-word state through both calls. On other architectures only the libsodium path
 * is compiled.
 */
#include "crdt/Sha256.h"

#include <sodium.h>

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace tf::crdt::Sha256 {

namespace {

#if defined(__x86_64__)

// Every committed change is hashed, most of them a keystroke of some sixty bytes, where the
// processor's SHA instructions are several times faster than libsodium's portable code.
bool hasShaInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    // Read before the next query, which overwrites b.
    const bool sha = (b & (1u << 29)) != 0;
    __get_cpuid(1, &a, &b, &c, &d);
    // The code below also uses byte shuffles and blends, so SHA support alone is not enough.
    const bool sse41 = (c & (1u << 19)) != 0;
    return sha && sse41;
}

// The alignment is required: rounds() reads four constants at a time with an aligned load.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Four rounds, with the four message words for them.
__attribute__((target("sha,sse4.1"))) inline void rounds(__m128i& abef, __m128i& cdgh, __m128i words, int group)
{
    __m128i msg = _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
    // Each instruction does two rounds on the low two words of msg and returns the new ABEF; the
    // old ABEF serves as the new CDGH. After the second call both names are right again.
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, msg);
    msg = _mm_shuffle_epi32(msg, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, msg);
}

// w[t] = s1(w[t-2]) + w[t-7] + s0(w[t-15]) + w[t-16], four words at a time.
__attribute__((target("sha,sse4.1"))) inline __m128i next(__m128i w16, __m128i w12, __m128i w8, __m128i w4)
{
    // The alignr picks w[t-7] to w[t-4] out of w8 and w4. It must be added before msg2, which
    // derives the upper two words from the lower two it has just finished.
    return _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w16, w12), _mm_alignr_epi8(w4, w8, 4)), w4);
}

__attribute__((target("sha,sse4.1"))) inline __m128i load(const std::uint8_t* data, int i, __m128i byteSwap)
{
    // Message words are big endian, so the bytes of each are reversed; the input needs no
    // alignment.
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
}

// The compression function over whole 64-byte blocks, the state as the eight words a to h.
__attribute__((target("sha,sse4.1"))) void compress(std::uint32_t state[8], const std::uint8_t* data,
                                                      std::size_t blocks)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // The instructions keep the state as ABEF and CDGH, A and C in the highest lanes.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    __m128i cdgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    // From the highest lane down, tmp is C D A B and cdgh is E F G H; this joins A B to E F, and
    // the blend then puts C D above G H.
    __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i w0 = load(data, 0, byteSwap), w1 = load(data, 1, byteSwap), w2 = load(data, 2, byteSwap),
                w3 = load(data, 3, byteSwap);
        rounds(abef, cdgh, w0, 0);
        rounds(abef, cdgh, w1, 1);
        rounds(abef, cdgh, w2, 2);
        rounds(abef, cdgh, w3, 3);
        // w0 to w3 always hold the latest sixteen words. Each step replaces the oldest four, and
        // the next step needs the replacement, so the order is fixed.
        for (int group = 4; group < 16; group += 4) {
            w0 = next(w0, w1, w2, w3);
            rounds(abef, cdgh, w0, group);
            w1 = next(w1, w2, w3, w0);
            rounds(abef, cdgh, w1, group + 1);
            w2 = next(w2, w3, w0, w1);
            rounds(abef, cdgh, w2, group + 2);
            w3 = next(w3, w0, w1, w2);
            rounds(abef, cdgh, w3, group + 3);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the shuffle made on entry, back to a to d and e to h in memory order.
    tmp = _mm_shuffle_epi32(abef, 0x1B);
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(tmp, cdgh, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(cdgh, tmp, 8));
}

ChangeHash withShaInstructions(std::span<const std::uint8_t> bytes)
{
    std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const std::size_t whole = bytes.size() / 64;
    compress(state, bytes.data(), whole);
    // The rest, the bit 1, zeros and the length in bits, big endian: one or two blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = bytes.size() - 64 * whole;
    // Empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (rest > 0) {
        std::memcpy(tail, bytes.data() + 64 * whole, rest);
    }
    tail[rest] = 0x80;
    // Nine bytes are the 0x80 marker and the 64-bit length: a rest of 55 fills one block exactly,
    // 56 needs a second.
    const std::size_t tailBlocks = rest + 9 <= 64 ? 1 : 2;
    const std::uint64_t bits = std::uint64_t{bytes.size()} * 8;
    for (int i = 0; i < 8; ++i) {
        tail[64 * tailBlocks - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    compress(state, tail, tailBlocks);
    ChangeHash out{};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) {
            out[4 * i + k] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * k));
        }
    }
    return out;
}

// Zero until its initializer runs, so a digest made during another file's static initialization
// may take the portable path, with the same result.
const bool kShaInstructions = hasShaInstructions();

#endif

} // namespace

ChangeHash digest(std::span<const std::uint8_t> bytes)
{
#if defined(__x86_64__)
    if (kShaInstructions) {
        return withShaInstructions(bytes);
    }
#endif
    return portable(bytes);
}

ChangeHash portable(std::span<const std::uint8_t> bytes)
{
    // libsodium writes this many bytes through a bare pointer, so out must be exactly that size.
    static_assert(crypto_hash_sha256_BYTES == std::tuple_size_v<ChangeHash>);
    ChangeHash out{};
    crypto_hash_sha256(out.data(), bytes.data(), bytes.size());
    return out;
}

} // namespace tf::crdt::Sha256
