#include "platform/process/SmallBlocks.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tf {
namespace {

constexpr int notGlibcsHeap = 2;

// In a child process, so that the setting stays there: frees many small
// blocks, then says whether any waits in a fast bin (exit 1) or none does
// (exit 0).
int blocksLeftWaiting(bool freeAtOnce)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (freeAtOnce && !freeSmallBlocksAtOnce())
            _exit(notGlibcsHeap);
        std::vector<std::unique_ptr<char[]>> blocks;
        blocks.reserve(20000);
        for (int i = 0; i < 20000; ++i)
            blocks.push_back(std::make_unique<char[]>(static_cast<std::size_t>(16 + i % 90)));
        blocks.clear();
        _exit(mallinfo2().smblks > 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The default keeps freed small blocks in fast bins (which shows the
// fixture frees the blocks those bins take); the setting leaves none there.
TEST(SmallBlocks, FreedSmallBlocksWaitInAFastBinOnlyByDefault)
{
    struct Case {
        bool freeAtOnce;
        int expected;
    };
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        const int got = blocksLeftWaiting(c.freeAtOnce);
        if (got == notGlibcsHeap)
            GTEST_SKIP() << "the heap is not glibc's own";
        EXPECT_EQ(got, c.expected) << "free at once: " << c.freeAtOnce;
    }
}

} // namespace
} // namespace tf
