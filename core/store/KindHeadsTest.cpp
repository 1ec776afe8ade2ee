// A long list's first screenful through a type pill: the kinds its open
// to-dos hold, and the first of one kind, as its whole tells them.

#include "core/store/KindHeads.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tf::testing::kind_heads {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kOther = QStringLiteral("l-2");
constexpr std::int64_t kRows = 7;

// One to-do of a list: its raw kind (none stored for some) and whether done.
struct Item {
    std::optional<QString> kind;
    bool done = false;
};

struct Case {
    const char* what;
    int count;
    std::function<Item(int)> item;
};

std::optional<QString> raw(const char* kind)
{
    return QString::fromLatin1(kind);
}

class KindHeadsTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    // The list's to-dos at repeating positions, ids running against them;
    // the other list's open pages and links between them.
    void fill(const Case& c)
    {
        store.write([&](sql::Handle& h) {
            for (int i = 0; i < c.count; ++i) {
                const Item item = c.item(i);
                TaskRecord t = makeTask(QStringLiteral("t%1").arg(c.count - i, 5, 10, QLatin1Char('0')), kList);
                t.position = QStringLiteral("a%1").arg(i / 3, 4, 10, QLatin1Char('0'));
                t.title = (i % 2 ? QStringLiteral("Item %1") : QStringLiteral("ITEM %1")).arg(i / 2 % 40);
                t.kindValue = item.kind;
                t.completed = item.done;
                RowCoding::insert(h, t);
                TaskRecord other = makeTask(QStringLiteral("o%1").arg(i, 5, 10, QLatin1Char('0')), kOther);
                other.position = t.position;
                other.kindValue = i % 2 ? raw("page") : raw("link");
                RowCoding::insert(h, other);
            }
        });
    }

    std::vector<TaskRecord> wholeOpen()
    {
        std::vector<TaskRecord> open = store.read([](sql::Handle& h) { return Store::tasks(kList, h); });
        std::erase_if(open, [](const TaskRecord& t) { return t.completed; });
        return open;
    }
};

// The first rows of the kind the whole shows, when there are enough of them
// within what the walk looks at (to-dos pass over the items heading them).
std::optional<QStringList> expectedHead(const std::vector<TaskRecord>& open, TaskRecord::Kind kind)
{
    const std::size_t lookedAt = kind == TaskRecord::Kind::todo
        ? std::min(open.size(), static_cast<std::size_t>(ScreenedWalk::lookedAtUpTo))
        : open.size();
    QStringList ids;
    for (std::size_t i = 0; i < lookedAt && ids.size() < kRows; ++i) {
        if (open[i].kind() == kind)
            ids.append(open[i].id);
    }
    if (ids.size() < kRows)
        return std::nullopt;
    return ids;
}

const Case kindCases[] = {
    {"to-dos alone, stored as none, as to-dos and under a kind unknown, every third done", 60,
        [](int i) { return Item{i % 3 == 1 ? std::nullopt : raw(i % 3 ? "todo" : "odd"), i % 3 == 2}; }},
    {"pages under both names among to-dos, every link done", 90,
        [](int i) {
            if (i % 5 == 0)
                return Item{raw(i % 10 ? "note" : "page")};
            return Item{raw(i % 5 == 1 ? "link" : "todo"), i % 5 == 1};
        }},
    {"open items heading done to-dos: no open to-do", 120,
        [](int i) { return i < 100 ? Item{raw(i % 4 ? "page" : "file")} : Item{raw("todo"), true}; }},
    {"a screenful of to-dos after a hundred open items", 110,
        [](int i) { return Item{raw(i < 100 ? "link" : "todo")}; }},
    {"to-dos past thousands of items, within what is walked for them", 9000,
        [](int i) { return Item{raw(i < 8000 ? "page" : "todo")}; }},
    {"to-dos beyond what is walked for them", 15010,
        [](int i) { return Item{raw(i < 15003 ? "page" : "todo")}; }},
    {"fewer of each kind than a screenful", 12,
        [](int i) { return Item{raw(i % 2 ? "page" : "todo"), i % 4 == 0}; }},
};

TEST_F(KindHeadsTest, TellTheOpenKindsAndTheFirstOfEachAsTheWholeDoes)
{
    for (const Case& c : kindCases) {
        SCOPED_TRACE(c.what);
        store.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM tasks")); });
        fill(c);
        const std::vector<TaskRecord> open = wholeOpen();
        std::set<TaskRecord::Kind> kinds;
        for (const TaskRecord& t : open)
            kinds.insert(t.kind());
        EXPECT_EQ(store.read([](sql::Handle& h) { return KindHeads::openKinds(kList, h); }), kinds);
        for (const TaskRecord::Kind kind : {TaskRecord::Kind::todo, TaskRecord::Kind::page, TaskRecord::Kind::link}) {
            SCOPED_TRACE(TaskRecord::rawValue(kind).toStdString());
            const std::optional<std::vector<TaskRecord>> head = store.read(
                [&](sql::Handle& h) { return KindHeads::head(kList, std::nullopt, kind, kRows, h); });
            const std::optional<QStringList> expected = expectedHead(open, kind);
            ASSERT_EQ(head.has_value(), expected.has_value());
            if (head) {
                EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), expected->join(u' ').toStdString());
            }
        }
    }
}

// In another sort the head is the first of the kind in that order: by hand
// (every other to-do named, last first, among names of none), newest first
// and by title (titles tying in pairs but for their case).
TEST_F(KindHeadsTest, InEverySortAreTheFirstOfTheKindTheSortedWholeShows)
{
    std::vector<Case> cases(std::begin(kindCases), std::end(kindCases));
    // Those past the bound of the walk in the list's own order: the other
    // sorts' bounds are told apart (StoreListHeadsTest).
    std::erase_if(cases, [](const Case& c) { return c.count > 6000; });
    cases.push_back({"to-dos, pages and links in turn, every fourth done", 300,
        [](int i) { return Item{raw(i % 3 == 0 ? "todo" : i % 3 == 1 ? "page" : "link"), i % 4 == 0}; }});
    store.write([](sql::Handle& h) { Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h); });
    for (const char* word : {"recent", "manual", "alpha"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(word) + ": " + c.what);
            store.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM tasks")); });
            fill(c);
            ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), kList);
            preference.sort = QString::fromLatin1(word);
            preference.manualOrder = {QStringLiteral("gone")};
            for (int i = c.count; i > 0; i -= 2)
                preference.manualOrder.append(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')));
            store.write([&](sql::Handle& h) {
                h.execute(QStringLiteral("DELETE FROM list_preferences"));
                RowCoding::insert(h, preference);
            });
            const std::vector<TaskRecord> sorted = RecordOrder::sortedTasks(wholeOpen(), preference);
            const std::optional<ListSort> sort = store.listSort(kList);
            for (const TaskRecord::Kind kind : {TaskRecord::Kind::todo, TaskRecord::Kind::page, TaskRecord::Kind::link}) {
                SCOPED_TRACE(TaskRecord::rawValue(kind).toStdString());
                QStringList expected;
                std::size_t reached = 0;
                for (const TaskRecord& t : sorted) {
                    if (expected.size() == kRows)
                        break;
                    ++reached;
                    if (t.kind() == kind)
                        expected.append(t.id);
                }
                const std::optional<std::vector<TaskRecord>> head
                    = store.read([&](sql::Handle& h) { return KindHeads::head(kList, sort, kind, kRows, h); });
                if (expected.size() < kRows) {
                    EXPECT_FALSE(head) << "too few of the kind";
                } else if (reached <= 1000) {
                    EXPECT_TRUE(head) << "the first of the kind are near the top";
                }
                if (head) {
                    EXPECT_EQ(idsOf(*head).join(u' ').toStdString(), expected.join(u' ').toStdString());
                }
            }
        }
    }
}

// The open file items read a few at a time, each read going on after the
// last one's position and id, are those of the whole in its order, done
// ones and other kinds passed over, however the positions tie.
TEST_F(KindHeadsTest, TheOpenFilesReadOnInTheListsOrder)
{
    fill({"every other a file, every fifth of them done", 50,
        [](int i) { return Item{raw(i % 2 ? "file" : "todo"), i % 10 == 1}; }});
    QStringList expected;
    for (const TaskRecord& t : wholeOpen()) {
        if (t.kind() == TaskRecord::Kind::file)
            expected.append(t.id);
    }
    ASSERT_EQ(expected.size(), 20);
    for (const std::int64_t upTo : {3, 7, 20, 25}) {
        SCOPED_TRACE(upTo);
        const auto [ids, reads] = store.read([&](sql::Handle& h) {
            OpenFiles files = KindHeads::openFiles(kList, upTo, h);
            int reads = 1;
            while (!files.whole) {
                KindHeads::readMoreFiles(files, kList, upTo, h);
                ++reads;
            }
            QStringList ids;
            for (const auto& [id, name] : files.firstNames)
                ids.append(id);
            return std::pair{ids, reads};
        });
        EXPECT_EQ(ids.join(u' ').toStdString(), expected.join(u' ').toStdString());
        EXPECT_EQ(reads, (expected.size() + upTo - 1) / upTo);
    }
}

// The items' reads take their index, walked in its order: a scan of the list
// or a sort would see every to-do of it.
TEST_F(KindHeadsTest, TheItemsReadsTakeTheirIndexInItsOrder)
{
    struct Read {
        const char* what;
        QString statement;
        sql::Arguments arguments;
    };
    const QString page = QStringLiteral("page");
    const Read reads[] = {
        {"a kind held", StoreStatements::openItemOfKindInList(), {kList, page}},
        {"the items counted", StoreStatements::openItemCountOfList(), {kList}},
        {"a kind's first", StoreStatements::openItemHeadOfList(), {kList, page, kRows}},
        {"the first files", StoreStatements::openFilesOfList(), {kList, kRows}},
        {"the files after one", StoreStatements::openFilesOfListAfter(),
            {kList, QStringLiteral("a0001"), QStringLiteral("t00001"), kRows}},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        const QString plan = store.read([&](sql::Handle& h) {
            QStringList lines;
            // An item's first file is sorted among its few, in a subquery
            // of each row: its steps are not the walk's.
            std::set<std::int64_t> perRow;
            for (const sql::Row& row : h.query(QStringLiteral("EXPLAIN QUERY PLAN ") + r.statement, r.arguments)) {
                const QString detail = row.text(QStringLiteral("detail"));
                const bool underOne = perRow.count(row.integer(QStringLiteral("parent"))) > 0;
                if (underOne || detail.startsWith(QLatin1String("CORRELATED")))
                    perRow.insert(row.integer(QStringLiteral("id")));
                else
                    lines.append(detail);
            }
            return lines.join(u'\n');
        });
        EXPECT_TRUE(plan.contains(QLatin1String("tasks_open_items_on_list_id_kind"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
    }
}

} // namespace
} // namespace tf::testing::kind_heads
