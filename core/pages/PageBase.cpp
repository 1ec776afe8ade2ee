/*
 * Hands out a copy of the blocks PageBodyCache holds for a body.
 */
#include "core/pages/PageBase.h"

#include "core/pages/PageBodyCache.h"

namespace tf {

std::vector<PageBlock> PageBase::blocksOf(const QByteArray& body)
{
    return *PageBodyCache::blocksOf(body);
}

} // namespace tf
