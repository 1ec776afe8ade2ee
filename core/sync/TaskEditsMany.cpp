// The edits of many to-dos at once: one write for as many as its budget takes.

#include "core/sync/TaskEdits.h"

#include "core/store/Store.h"

#include <QElapsedTimer>

namespace tf {

qsizetype TaskEdits::completeTasks(const QStringList& taskIDs, bool done, std::chrono::microseconds budget)
{
    return inOneWrite(taskIDs, budget, [&](const QString& id, sql::Handle& h) { complete(id, done, h); });
}

qsizetype TaskEdits::moveTasks(const QStringList& taskIDs, const QString& listID, std::chrono::microseconds budget)
{
    return inOneWrite(taskIDs, budget, [&](const QString& id, sql::Handle& h) { move(id, listID, std::nullopt, h); });
}

qsizetype TaskEdits::deleteTasks(const QStringList& taskIDs, std::chrono::microseconds budget, qsizetype* stored)
{
    return inOneWrite(taskIDs, budget, [](const QString& id, sql::Handle& h) { Store::queueDelete<TaskRecord>(id, h); },
                      stored);
}

// A failure rolls the whole write back: the to-dos before the one that
// failed are then written again alone, as a loop of single edits would
// have left them, and the failure goes on to the caller.
qsizetype TaskEdits::inOneWrite(const QStringList& taskIDs, std::chrono::microseconds budget, const Step& step,
                                qsizetype* stored) const
{
    QElapsedTimer spent;
    spent.start();
    qsizetype written = 0;
    bool stepFailed = false;
    try {
        context_.store->write([&](sql::Handle& h) {
            for (written = 0; written < taskIDs.size();) {
                stepFailed = true;
                step(taskIDs[written], h);
                stepFailed = false;
                ++written;
                if (std::chrono::microseconds(spent.nsecsElapsed() / 1000) >= budget)
                    break;
            }
        });
    } catch (...) {
        const qsizetype before = stepFailed ? written : 0;
        if (before > 0)
            context_.store->write([&](sql::Handle& h) {
                for (qsizetype i = 0; i < before; ++i)
                    step(taskIDs[i], h);
            });
        if (stored)
            *stored = before;
        throw;
    }
    if (stored)
        *stored = written;
    return written;
}

} // namespace tf
