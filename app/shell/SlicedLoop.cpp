#include "app/shell/SlicedLoop.h"

#include "platform/error/TfError.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

namespace tf::app {

QCoro::Task<void> nextTurn()
{
    QCoro::Task<> turning = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(turning);
}

QCoro::Task<void> inSlices(QStringList ids, std::function<void(const QString&)> step, int milliseconds)
{
    QCoro::Task<void> running = inSlicesAwaiting(
        std::move(ids),
        [step](const QString& id) -> QCoro::Task<void> {
            step(id);
            co_return;
        },
        milliseconds);
    co_await std::move(running);
}

QCoro::Task<void> inSlicesAwaiting(QStringList ids, std::function<QCoro::Task<void>(const QString&)> step, int milliseconds)
{
    QElapsedTimer slice;
    slice.start();
    for (const QString& id : ids) {
        QCoro::Task<void> one = step(id);
        co_await std::move(one);
        if (slice.elapsed() >= milliseconds) {
            co_await nextTurn();
            slice.restart();
        }
    }
}

QCoro::Task<void> inSlicedRuns(QStringList ids, Run run, int milliseconds)
{
    // A few ids go in one run whatever the clock says: on a loaded machine
    // the budget would split even a pair of ticks into two writes and two
    // redraws.
    const std::chrono::microseconds budget = ids.size() <= wholeRunIDs ? std::chrono::microseconds::max()
                                                                        : std::chrono::milliseconds(milliseconds);
    while (!ids.isEmpty()) {
        const qsizetype done = run(ids, budget);
        // A run that does nothing would never end.
        if (done <= 0) {
            throw TfError(QStringLiteral("a sliced run did none of its work"));
        }
        ids.remove(0, std::min(done, ids.size()));
        if (!ids.isEmpty()) {
            co_await nextTurn();
        }
    }
}

} // namespace tf::app
