// A long list's head: whatever its sort, the first open to-dos it gives are
// those the whole list, sorted, shows at its top.

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace tf::testing {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kOther = QStringLiteral("l-2");

TaskRecord task(const QString& id, const QString& title, const QString& position, bool done = false,
    const QString& list = kList)
{
    TaskRecord t = makeTask(id, list);
    t.title = title;
    t.position = position;
    t.completed = done;
    return t;
}

// `count` to-dos t000.. at tied positions, every third done.
std::vector<TaskRecord> many(int count)
{
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(task(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("To-do %1").arg(i),
            QStringLiteral("a%1").arg(i % 7), i % 3 == 0));
    }
    return tasks;
}

QStringList ids(const char* prefix, int from, int to, int step = 1)
{
    QStringList out;
    for (int i = from; i < to; i += step)
        out.append(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 3, 10, QLatin1Char('0')));
    return out;
}

// Six open to-dos and two done, with one on another list.
std::vector<TaskRecord> few()
{
    return {task("t-a", "Apple", "a1"), task("t-b", "banana", "a0"), task("t-c", "Cherry", "a1"),
        task("t-d", "date", "a2", true), task("t-e", "apple", "a0"), task("t-f", "Fig", "a3"),
        task("t-g", "grape", "a1", true), task("t-o", "other", "a0", false, kOther)};
}

struct Case {
    const char* what;
    std::vector<TaskRecord> tasks;
    const char* sort;
    QStringList manual;
    std::int64_t rows;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class StoreListHeads : public ::testing::TestWithParam<Case> {
protected:
    Store store{std::nullopt};

    StoreListHeads()
    {
        store.write([](sql::Handle& h) { Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h); });
    }

    // The whole list sorted as the window shows it, its open to-dos alone.
    QStringList wholeOpen(const std::optional<ListPreferenceRecord>& preference)
    {
        QStringList open;
        for (const TaskRecord& t :
            RecordOrder::sortedTasks(store.read([](sql::Handle& h) { return Store::tasks(kList, h); }), preference)) {
            if (!t.completed)
                open.append(t.id);
        }
        return open;
    }
};

TEST_P(StoreListHeads, AreTheFirstOpenToDosOfTheSortedWhole)
{
    const Case& c = GetParam();
    store.write([&](sql::Handle& h) {
        for (const TaskRecord& t : c.tasks)
            RowCoding::insert(h, t);
    });
    std::optional<ListPreferenceRecord> preference;
    if (*c.sort) {
        preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
        preference->sort = QString::fromLatin1(c.sort);
        preference->manualOrder = c.manual;
        store.write([&](sql::Handle& h) { RowCoding::insert(h, *preference); });
    }
    const std::optional<ListSort> sort = store.listSort(kList);
    ASSERT_EQ(sort.has_value(), preference.has_value());
    const std::optional<std::vector<TaskRecord>> head
        = store.read([&](sql::Handle& h) { return Store::openHead(kList, sort, c.rows, h); });
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), wholeOpen(preference).mid(0, c.rows).join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Sorts, StoreListHeads,
    ::testing::Values(Case{"own order, tied positions", few(), "", {}, 4},
        Case{"newest first", few(), "recent", {}, 3},
        Case{"by hand, named, then the newest unnamed", few(), "manual", {"t-c", "t-a"}, 4},
        Case{"by hand, naming the missing, the done, another list's and one twice", few(), "manual",
            {"t-x", "t-d", "t-o", "t-b", "t-f", "t-b", "t-a"}, 3},
        Case{"by hand, a twice-named one where first named", few(), "manual", {"t-f", "t-a", "t-e", "t-f"}, 10},
        Case{"by hand, fewer open than asked", few(), "manual", {"t-e", "t-g"}, 10},
        Case{"by hand, named nothing", few(), "manual", {}, 4},
        Case{"by hand, the done and missing first, over several lookups", many(600), "manual",
            ids("t", 0, 600, 3) + ids("x", 0, 300) + ids("t", 599, 0, -1) + ids("t", 0, 600), 101},
        Case{"by hand, the named run out between lookups", many(600), "manual",
            ids("t", 0, 300, 2) + ids("t", 0, 300, 2) + ids("x", 0, 200), 250}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

TEST(StoreListHeadsByHand, AManualOrderThatNamesNoOpenToDoForThousandsOfNamesHasNoHead)
{
    Store store{std::nullopt};
    ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
    QStringList missing;
    for (int i = 0; i < 6000; ++i)
        missing.append(QStringLiteral("gone-%1").arg(i));
    preference.manualOrder = missing + ids("t", 1, 300, 3);
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
        for (const TaskRecord& t : many(300))
            RowCoding::insert(h, t);
        RowCoding::insert(h, preference);
    });
    const std::optional<ListSort> sort = store.listSort(kList);
    ASSERT_TRUE(sort);
    EXPECT_FALSE(store.read([&](sql::Handle& h) { return Store::openHead(kList, sort, 101, h); }))
        << "the lookups would outlast a frame";
}

} // namespace
} // namespace tf::testing
