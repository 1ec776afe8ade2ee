/*
 * Drives the sliced loops to their end with blockOn() and records, in one list, the steps and the
 * moments the event loop turned. Zero-delay timers mark the turns, as one can fire only once a
 * loop gives way. The tests cover the order of steps and turns, an error that ends a loop midway,
 * and the budget handed to a run.
 */
#include "app/shell/SlicedLoop.h"

#include "platform/async/Blocking.h"
#include "platform/error/TfError.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

using namespace tf;

namespace {

TEST(SlicedLoop, TheEventLoopTurnsBetweenSlicesAndAFailureEndsTheLoop)
{
    struct Case {
        const char* what;
        int sliceMilliseconds;
        QStringList seen; // steps and "turn" where the loop let a timer fire
    };
    // With a budget of 0 every step ends its slice, yet the timer fires once, so a single turn
    // shows, after a. With 60000 the loop does not give way and the timer waits for
    // processEvents() below.
    const Case cases[] = {
        {"a slice per step", 0, {"a", "turn", "b", "c"}},
        {"one long slice", 60000, {"a", "b", "c", "turn"}},
    };
    for (const Case& c : cases) {
        QStringList seen;
        QTimer::singleShot(0, [&] { seen.append(QStringLiteral("turn")); });
        blockOn(app::inSlices({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
            [&](const QString& id) { seen.append(id); }, c.sliceMilliseconds));
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, c.seen) << c.what;
    }

    QStringList done;
    EXPECT_THROW(blockOn(app::inSlices({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                     [&](const QString& id) {
                         if (id == QStringLiteral("b")) {
                             throw TfError(QStringLiteral("disk full"));
                         }
                         done.append(id);
                     }, 0)),
        TfError);
    // The step on b throws before it appends, and c is never begun, so a alone is left.
    EXPECT_EQ(done, QStringList{"a"});
}

TEST(SlicedLoop, RunsTakeWhatIsLeftAndTheLoopTurnsBetweenThem)
{
    struct Case {
        const char* what;
        qsizetype perRun;
        QStringList seen; // the ids each run was handed, and "turn" where a timer it set fired
    };
    // Two at a time: the first run is handed a b c and takes two, the second is handed c and takes
    // min(2, 1) = 1. Each run sets its own timer, and the last one fires in processEvents().
    const Case cases[] = {
        {"all in one run", 10, {"a b c", "turn"}},
        {"two at a time", 2, {"a b c", "turn", "c", "turn"}},
        {"one at a time", 1, {"a b c", "turn", "b c", "turn", "c", "turn"}},
    };
    for (const Case& c : cases) {
        QStringList seen;
        blockOn(app::inSlicedRuns({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
            [&](const QStringList& rest, std::chrono::microseconds) {
                seen.append(rest.join(QLatin1Char(' ')));
                QTimer::singleShot(0, [&] { seen.append(QStringLiteral("turn")); });
                return std::min(c.perRun, rest.size());
            }));
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, c.seen) << c.what;
    }

    QStringList handed;
    EXPECT_THROW(blockOn(app::inSlicedRuns({QStringLiteral("a"), QStringLiteral("b")},
                     [&](const QStringList& rest, std::chrono::microseconds) -> qsizetype {
                         // Noted before the throw, so the failing run is in the list too.
                         handed.append(rest.join(QLatin1Char(' ')));
                         if (rest.size() == 1) {
                             throw TfError(QStringLiteral("disk full"));
                         }
                         return 1;
                     })),
        TfError);
    EXPECT_EQ(handed, (QStringList{"a b", "b"}));
}

TEST(SlicedLoop, AFewIDsRunWithoutABudgetAndMoreWithTheSlicesBudget)
{
    // Both sides of the limit: 16 ids still get the unlimited budget, 17 get the 4 milliseconds
    // passed below, which arrive as 4000 microseconds.
    for (const qsizetype count : {qsizetype(1), app::wholeRunIDs, app::wholeRunIDs + 1}) {
        QStringList ids;
        for (qsizetype i = 0; i < count; ++i) {
            ids.append(QString::number(i));
        }
        std::vector<std::chrono::microseconds> budgets;
        blockOn(app::inSlicedRuns(
            ids,
            [&](const QStringList& rest, std::chrono::microseconds budget) {
                budgets.push_back(budget);
                // Taking all the rest ends the loop after one run, so one budget is recorded.
                return rest.size();
            },
            4));
        const std::chrono::microseconds expected
            = count <= app::wholeRunIDs ? std::chrono::microseconds::max() : std::chrono::microseconds(4000);
        EXPECT_EQ(budgets, std::vector<std::chrono::microseconds>{expected}) << count;
    }
}

} // namespace
