#include "app/shell/SlicedLoop.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <chrono>

namespace tf::app {

QCoro::Task<void> inSlices(QStringList ids, std::function<void(const QString&)> step, int sliceMilliseconds)
{
    QCoro::Task<void> running = inSlicesAwaiting(
        std::move(ids),
        [step](const QString& id) -> QCoro::Task<void> {
            step(id);
            co_return;
        },
        sliceMilliseconds);
    co_await std::move(running);
}

QCoro::Task<void> inSlicesAwaiting(QStringList ids, std::function<QCoro::Task<void>(const QString&)> step, int sliceMilliseconds)
{
    QElapsedTimer slice;
    slice.start();
    for (const QString& id : ids) {
        QCoro::Task<void> one = step(id);
        co_await std::move(one);
        if (slice.elapsed() >= sliceMilliseconds) {
            QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await std::move(turn);
            slice.restart();
        }
    }
}

} // namespace tf::app
