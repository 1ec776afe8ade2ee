#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <vector>

namespace tf {

// Awaits coroutines that were all started before (a QCoro::Task runs from
// its call to its first wait), one by one in the order given. After one
// failed the later ones are still awaited, so that none outlives the state
// it writes to; then the failure of the earliest in that order is thrown.
// Unlike TaskGroup, a child that fails at once cannot keep later ones from
// starting: they are running already.
inline QCoro::Task<void> awaitInOrder(std::vector<QCoro::Task<void>> started)
{
    std::exception_ptr first;
    for (QCoro::Task<void>& task : started) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace tf
