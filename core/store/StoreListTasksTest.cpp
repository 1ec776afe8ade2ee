// A list's to-dos as the one statement in store order reads them, whether
// the list is short or long enough to be read in shares at once.

#include "testing/store/PutRecord.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <vector>

namespace tf::testing {
namespace {

const QString kLongList = QStringLiteral("l-long");
const QString kOtherList = QStringLiteral("l-other");

// Three to-dos to a position, with ids that sort against the order they were
// made in; positions that start beyond the surrogates, where UTF-16 order and
// the database's order part; rows written in shuffled order, so that the
// shares by row take to-dos from all over the list.
void fillLongList(Store& store, int count)
{
    const QString heads[] = {QStringLiteral("a"), QString::fromUtf8("\xEE\x80\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")};
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < count; ++i) {
        TaskRow row{"", "", ""};
        TaskRecord task = makeTask(row);
        task.id = QStringLiteral("t-%1").arg(count - i, 6, 10, QLatin1Char('0'));
        task.listID = i % 5 == 4 ? kOtherList : kLongList;
        task.position = heads[(i / 3) % 3] + QStringLiteral("%1").arg(i / 9, 5, 10, QLatin1Char('0'));
        task.title = QStringLiteral("To-do %1").arg(i);
        tasks.push_back(task);
    }
    std::shuffle(tasks.begin(), tasks.end(), std::mt19937(7));
    store.write([&](sql::Handle& h) {
        for (const TaskRecord& task : tasks)
            RowCoding::insert(h, task);
    });
}

QStringList readByOneStatement(Store& store)
{
    return idsOf(store.read([](sql::Handle& h) { return Store::tasks(kLongList, h); }));
}

struct ListSize {
    const char* name;
    int count;
};

class StoreListTasks : public ::testing::TestWithParam<ListSize> {};

TEST_P(StoreListTasks, ReadsTheListInStoreOrderOnAFileAndInMemory)
{
    QTemporaryDir dir;
    Store onFile(dir.filePath(QStringLiteral("store.sqlite")));
    Store inMemory(std::nullopt);
    for (Store* store : {&onFile, &inMemory}) {
        fillLongList(*store, GetParam().count);
        const std::vector<TaskRecord> read = store->tasks(kLongList);
        const QStringList expected = readByOneStatement(*store);
        EXPECT_EQ(static_cast<int>(read.size()), GetParam().count - GetParam().count / 5);
        EXPECT_EQ(idsOf(read), expected);
        EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](const TaskRecord& t) { return t.listID == kLongList; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreListTasks,
    ::testing::Values(ListSize{"short", 40}, ListSize{"one row short of shares", 6248}, ListSize{"just long enough", 6249},
        ListSize{"long", 9001}),
    [](const ::testing::TestParamInfo<ListSize>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The shares read on connections of their own, which take what another
// connection to the file committed.
TEST(StoreListTasksOfAFile, TakeWhatAnotherConnectionCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    Store store(path);
    fillLongList(store, 9001);
    const QStringList before = readByOneStatement(store);
    Store writer(path);
    TaskRow row{"t-late", "l-long", "a00000"};
    putRecord(writer, makeTask(row));
    const QStringList after = idsOf(store.tasks(kLongList));
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after, readByOneStatement(store));
}

} // namespace
} // namespace tf::testing
