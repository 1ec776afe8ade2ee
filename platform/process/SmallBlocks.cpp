#include "platform/process/SmallBlocks.h"

#include <malloc.h>

namespace tf {

bool freeSmallBlocksAtOnce()
{
    // The largest block kept in a fast bin; none at all.
    return mallopt(M_MXFAST, 0) == 1;
}

} // namespace tf
