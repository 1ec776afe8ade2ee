#include "crdt/Sha256.h"

#include <sodium.h>

namespace tf::crdt::Sha256 {

ChangeHash digest(std::span<const std::uint8_t> bytes)
{
    static_assert(crypto_hash_sha256_BYTES == std::tuple_size_v<ChangeHash>);
    ChangeHash out{};
    crypto_hash_sha256(out.data(), bytes.data(), bytes.size());
    return out;
}

} // namespace tf::crdt::Sha256
