#include "app/shell/SlicedLoop.h"

#include "platform/error/TfError.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

namespace tf::app {
namespace {

// A run of writes leaves room in its frame for what it makes the panes do
// next: the change it posts is answered before the loop gets to anything
// else, so the run and the panes' amend of the rows it wrote share a slice
// of the loop. A busy machine stretches both; the budget keeps the two well
// under half a frame there too.
constexpr int writeSliceMilliseconds = 2;

QCoro::Task<void> turn()
{
    QCoro::Task<> turning = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(turning);
}

} // namespace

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
            co_await turn();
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
            co_await turn();
        }
    }
}

QCoro::Task<void> inWriteRuns(QStringList ids, Run run)
{
    // The command's own reads and the first of its writes never share a frame.
    co_await turn();
    QCoro::Task<void> writing = inSlicedRuns(std::move(ids), std::move(run), writeSliceMilliseconds);
    co_await std::move(writing);
}

} // namespace tf::app
