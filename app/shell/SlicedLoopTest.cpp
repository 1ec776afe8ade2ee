#include "app/shell/SlicedLoop.h"

#include "platform/async/Blocking.h"
#include "platform/error/TfError.h"

#include <QTimer>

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
    EXPECT_EQ(done, QStringList{"a"});
}

} // namespace
