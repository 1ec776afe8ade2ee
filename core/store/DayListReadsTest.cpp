#include "core/store/DayListReads.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tf::testing {
namespace {

using SmartList = Store::SmartList;

const QString yesterday = QStringLiteral("2024-03-08");
const QString tomorrow = QStringLiteral("2024-03-10");

// The fixture's account with more to-dos spread over lists shown, pending
// and left, due before, on and after its day, some undated or done, and
// positions that repeat across lists, so that ids break the ties.
class DayListReads : public StoreReadFixture {
protected:
    int added = 0;

    void add(int count, const QString& due)
    {
        static const char* lists[] = {"l-inbox", "l-work", "l-s1", "l-p2", "l-left", "l-pending", "l-s3"};
        store.write([&](sql::Handle& h) {
            for (int i = 0; i < count; ++i, ++added) {
                TaskRow row{"", lists[added % std::size(lists)], ""};
                TaskRecord t = makeTask(row);
                t.id = QStringLiteral("x%1").arg(added, 4, 10, QLatin1Char('0'));
                t.position = QStringLiteral("a%1").arg(added % 37, 2, 10, QLatin1Char('0'));
                t.dueDate = added % 11 == 0 ? std::optional<QString>() : std::optional(due);
                t.completed = added % 13 == 0;
                RowCoding::insert(h, t);
            }
        });
    }

    std::vector<TaskRecord> head(SmartList list, std::int64_t rows)
    {
        return store.read([&](sql::Handle& h) { return tf::DayListReads::head(h, list, kToday, rows); });
    }

    // Adds to-dos due on `due` until the list holds `rows` (a head that
    // misses rows ends it later, and fails the comparisons).
    void grow(SmartList list, std::size_t rows, const QString& due)
    {
        for (int i = 0; i < 2000 && head(list, static_cast<std::int64_t>(rows)).size() < rows; ++i)
            add(1, due);
    }
};

TEST_F(DayListReads, HeadsAndWholeAreTheStoresOwnReadOverAccountsOfEverySize)
{
    struct Case {
        const char* what;
        SmartList list;
        std::size_t rows; // the list's length once grown
        QString due;
    };
    const Case cases[] = {
        {"the fixture's few", SmartList::Today, 0, kToday},
        {"exactly a screenful", SmartList::Today, 100, kToday},
        {"one over", SmartList::Today, 101, yesterday},
        {"many, overdue and due today", SmartList::Today, 450, yesterday},
        {"tomorrow's few", SmartList::Tomorrow, 0, tomorrow},
        {"tomorrow's many", SmartList::Tomorrow, 240, tomorrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grow(c.list, c.rows, c.due);
        const std::vector<TaskRecord> full = store.smartList(c.list, kToday);
        const QStringList fullIDs = idsOf(full);
        for (std::int64_t rows : {std::int64_t{1}, std::int64_t{100}, std::int64_t{101}, std::int64_t{1000}}) {
            SCOPED_TRACE(rows);
            const auto n = std::min<qsizetype>(rows, fullIDs.size());
            EXPECT_EQ(idsOf(head(c.list, rows)), fullIDs.mid(0, n));
        }
        const std::vector<TaskRecord> whole
            = store.read([&](sql::Handle& h) { return tf::DayListReads::whole(h, c.list, kToday); });
        EXPECT_EQ(whole, full);
    }
}

// Walked in the day's order off its index, the read stops at its last row;
// a sort of its own would have to see every row of the day first.
TEST_F(DayListReads, TheHeadWalksTheDayOrderWithoutASortOfItsOwn)
{
    for (SmartList list : {SmartList::Today, SmartList::Tomorrow}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        const QString day = list == SmartList::Today ? QStringLiteral("today") : QStringLiteral("tomorrow");
        const QStringList plan = store.read([&](sql::Handle& h) {
            QStringList lines;
            for (const sql::Row& row : h.query(QStringLiteral("EXPLAIN QUERY PLAN ") + StoreStatements::dayListHead(list),
                     {sql::named(QStringLiteral("lists"), QStringLiteral("[]")), sql::named(day, kToday),
                         sql::named(QStringLiteral("rows"), 1)}))
                lines.append(row.text(QStringLiteral("detail")));
            return lines;
        });
        EXPECT_TRUE(plan.contains(QStringLiteral("SCAN tasks USING INDEX tasks_open_dated_in_day_order")))
            << plan.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(plan.join(QLatin1Char('\n')).contains(QLatin1String("TEMP B-TREE")))
            << plan.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(DayListReads, NothingWithoutASignedInUserOrRows)
{
    add(30, kToday);
    EXPECT_TRUE(head(SmartList::Today, 0).empty());
    signIn(QStringLiteral("u-nobody"));
    EXPECT_TRUE(head(SmartList::Today, 10).empty());
    EXPECT_TRUE(store.read([&](sql::Handle& h) { return tf::DayListReads::whole(h, SmartList::Today, kToday); }).empty());
}

} // namespace
} // namespace tf::testing
