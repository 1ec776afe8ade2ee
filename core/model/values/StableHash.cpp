/*
 * Hashes text one UTF-8 byte at a time: XOR first, then a multiply that wraps at 64 bits.
 */
#include "core/model/values/StableHash.h"

namespace tf::StableHash {

std::uint64_t fnv1a(const QString& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        // Where char is signed, a byte from 0x80 up would otherwise sign-extend and flip the upper
        // bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace tf::StableHash
