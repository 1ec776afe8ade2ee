#pragma once

namespace tf {

// Process-wide: a freed small block goes back into the heap at once,
// merged with its free neighbours, instead of waiting in glibc's fast bins.
// Those are swept whole by the next large allocation, wherever it comes:
// after a long request let go of its tens of thousands of rows, another
// user's request paid 20 to 40 ms for the sweep. The same work is then
// spread over the frees that cause it. False where the heap is not glibc's
// own (under a sanitizer), which keeps its default.
bool freeSmallBlocksAtOnce();

} // namespace tf
