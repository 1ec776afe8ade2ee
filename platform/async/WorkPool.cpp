#include "platform/async/WorkPool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace tf {

QThreadPool& workPool()
{
    // As many threads as the global pool would give us: the window's share
    // of the cores stays what it was.
    static QThreadPool pool;
    // The application waits for its work before it ends, as it does for the
    // global pool's, so no task outlives what it reads.
    static const bool waited = [] {
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    (void)waited;
    return pool;
}

} // namespace tf
