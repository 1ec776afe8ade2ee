// The assignment times the index of claimed to-dos orders by: where it gives
// a time, the program reads the text as the same instant, so a to-do found
// off the index is told as its whole tells it. And the statuses of the to-dos
// of the day, told only as far as a screenful needs.

#include "core/present/ReminderRule.h"
#include "core/present/WorkedStatuses.h"
#include "core/store/RowCoding.h"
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

class StatusesOfTheDay : public StoreReadFixture {};

// Claimed by the agent a minute ago, every third one, the rest three days
// ago: working and quiet.
TEST_F(StatusesOfTheDay, AreToldOnlyUntilTheWorkingFillTheRowsAndTheRestWhenAsked)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-03-09T12:00:00Z"), Qt::ISODate);
    std::vector<TaskRecord> late;
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < 300; ++i) {
            TaskRecord t = makeTask({"", "l-home", ""});
            t.id = QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
            t.position = t.id;
            t.assigneeID = QStringLiteral("ag-mine");
            t.agentClaimed = true;
            t.assignedAt = now.addSecs(i % 3 == 0 ? -60 : -3 * 86400).toString(Qt::ISODate);
            RowCoding::insert(h, t);
            late.push_back(t);
        }
    });
    const struct {
        const char* what;
        std::int64_t rows;
        std::size_t working;
    } cases[] = {
        {"a screenful of ten: the first step holds them", 10, 14},
        {"past the first step, as many more as its share foretells", 40, 55},
        {"more than there are: every one", 150, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.read([&](sql::Handle& h) {
            present::WorkedStatuses statuses
                = present::WorkedStatuses::of(h, {QStringLiteral("ag-mine")}, now, late, c.rows);
            const std::vector<TaskRecord> working = statuses.takeWorking();
            EXPECT_EQ(working.size(), c.working);
            for (std::size_t k = 0; k < working.size(); ++k)
                EXPECT_EQ(working[k].id, late[3 * k].id);
            // The last ones, never told with the first: at work and quiet all the same.
            EXPECT_EQ(statuses.sectionOf(late[297].id, h), QStringLiteral("working"));
            EXPECT_EQ(statuses.sectionOf(late[299], h), QStringLiteral("quiet"));
            EXPECT_EQ(statuses.sectionOf(late[298].id, h), QStringLiteral("quiet"));
        });
    }
}

} // namespace
} // namespace tf::testing::worked_statuses
