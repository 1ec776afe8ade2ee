// The assignment times the index of claimed to-dos orders by: where it gives
// a time, the program reads the text as the same instant, so a to-do found
// off the index is told as its whole tells it.

#include "core/present/ReminderRule.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf::testing::worked_statuses {
namespace {

class AssignmentTimes : public StoreReadFixture {};

TEST_F(AssignmentTimes, TheIndexKeepsOnlyTimesTheProgramReadsTheSame)
{
    const struct {
        const char* text;
        bool indexed;
    } cases[] = {
        {"2024-03-09T10:20:30.456Z", true},
        {"2024-03-09T10:20:30Z", true},
        {"2024-02-29T23:59:59Z", true},
        {"2024-03-09 10:20:30", false},
        {"2024-03-09T10:20:30", false},
        {"2024-03-09T10:20", false},
        {"2024-03-09", false},
        {"2024-03-09T10:20:30+01:00", false},
        {"2024-03-09T10:20:30.4567Z", false},
        {"2024-03-09t10:20:30Z", false},
        {"2024-03-09T10:20:30z", false},
        {"2024-03-09T10:20:30Z\n", false},
        {"2023-02-29T10:20:30Z", false},
        {"2024-04-31T10:20:30Z", false},
        {"2024-03-09T24:00:00Z", false},
        {"2024-03-09T10:60:00Z", false},
        {"2024-03-09T10:20:60Z", false},
        {"0000-01-01T00:00:00Z", false},
        {"2460378.5", false},
        {"now", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const std::optional<QString> indexed = store.read([&](sql::Handle& h) {
            const std::optional<sql::Row> row = h.queryOne(
                QStringLiteral("SELECT %1 FROM (SELECT ? AS assigned_at)").arg(StoreStatements::assignedInstant()),
                {text});
            return row && !row->isNull(0) ? std::optional(row->text(0)) : std::nullopt;
        });
        EXPECT_EQ(indexed.has_value(), c.indexed);
        if (!indexed)
            continue;
        const std::optional<QDateTime> read = ReminderRule::parseInstant(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(*indexed, read->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

} // namespace
} // namespace tf::testing::worked_statuses
