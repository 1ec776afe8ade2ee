#include "platform/async/PartThreads.h"

#include <algorithm>
#include <exception>
#include <latch>
#include <vector>

namespace tf {

PartThreads::PartThreads()
{
    // A part queued behind one that is ending waits a moment; a thread more
    // would stay idle until it expires.
    pool_.setMaxThreadCount(1);
}

void PartThreads::run(int parts, const std::function<void(int)>& part)
{
    if (parts <= 0)
        return;
    pool_.setMaxThreadCount(std::max(pool_.maxThreadCount(), parts - 1));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    const auto runPart = [&](int i) {
        try {
            part(i);
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
    };
    {
        // Waited for on a latch: the pool's own waitForDone also ends its
        // threads.
        std::latch ended(parts - 1);
        struct Wait {
            std::latch& ended;
            ~Wait() { ended.wait(); }
        } wait{ended};
        int started = 1;
        try {
            for (; started < parts; ++started) {
                pool_.start([&runPart, &ended, i = started] {
                    runPart(i);
                    ended.count_down();
                });
            }
        } catch (...) {
            ended.count_down(parts - started);
            throw;
        }
        runPart(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace tf
