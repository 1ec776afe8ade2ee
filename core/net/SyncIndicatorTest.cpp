/*
 * Checks the indicator chosen for each status, and that its sentence counts when two indicators
 * are compared. The clock is passed in, so no test has to wait.
 */
#include "core/net/SyncIndicator.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(SyncIndicatorTest, looksOfEachStatus)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* name;
        SyncStatus status;
        std::optional<QDateTime> lastStarted;
        std::optional<SyncIndicator::Kind> kind;
        QString symbol;
    };
    // The idle rows sit on both sides of the default minimum of 2 seconds: a start 1500 ms ago
    // still shows the turning symbol, while one exactly 2 seconds ago shows nothing, because the
    // end is excluded.
    const std::vector<Case> cases {
        {"failed", SyncStatus::failed("Couldn't sync. Trying again."), std::nullopt, SyncIndicator::Kind::couldntSync,
            "exclamationmark.arrow.triangle.2.circlepath"},
        {"offline", SyncStatus::offline("away"), std::nullopt, SyncIndicator::Kind::offline, "icloud.slash"},
        {"limited", SyncStatus::limited("slow"), std::nullopt, SyncIndicator::Kind::limited, "exclamationmark.icloud"},
        {"syncing", SyncStatus::syncing(), std::nullopt, SyncIndicator::Kind::syncing, "arrow.triangle.2.circlepath"},
        {"idle just after a start", SyncStatus::idle(now), now.addMSecs(-1500), SyncIndicator::Kind::syncing,
            "arrow.triangle.2.circlepath"},
        {"idle exactly at the minimum", SyncStatus::idle(now), now.addSecs(-2), std::nullopt, {}},
        {"idle never started", SyncStatus::idle(now), std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look = SyncIndicator::look(c.status, c.lastStarted, now);
        ASSERT_EQ(look.has_value(), c.kind.has_value());
        if (look) {
            EXPECT_EQ(look->kind(), *c.kind);
            EXPECT_EQ(look->symbol(), c.symbol);
            // Holds for the turning rows too: syncing and idle have an empty sentence, and so has
            // the indicator made for them.
            EXPECT_EQ(look->text(), c.status.text());
        }
    }
}

TEST(SyncIndicatorTest, indicatorsOfOneCaseDifferByText)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both hold couldntSync, so only the text can tell them apart; failed returns before the times
    // are read.
    EXPECT_NE(SyncIndicator::look(SyncStatus::failed("a"), std::nullopt, now),
        SyncIndicator::look(SyncStatus::failed("b"), std::nullopt, now));
}

} // namespace
} // namespace tf
