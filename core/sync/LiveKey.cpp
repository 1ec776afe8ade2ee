/*
 * Hashes and prints live keys; hashOf agrees with qHash at seed zero.
 */
#include "core/sync/LiveKey.h"

namespace tf {

std::size_t hashOf(const LiveKey& key) noexcept
{
    return qHashMulti(0, key.type, key.id);
}

void PrintTo(const LiveKey& key, std::ostream* out)
{
    *out << key.description().toStdString();
}

} // namespace tf
