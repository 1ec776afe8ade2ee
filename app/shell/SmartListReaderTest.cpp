#include "app/shell/SmartListReader.h"

#include "app/shell/DeferredWork.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/AgentsList.h"
#include "core/present/GroupingStore.h"
#include "core/store/SmartListReads.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

using namespace tf;
using namespace tf::testing;
using app::SmartListReader;

namespace {

const QString me = QStringLiteral("u-me");
const QString yesterday = QStringLiteral("2024-03-08");

// An account of one list on a file (so that the whole is read apart from
// the store's own connection), its to-dos added due yesterday or today.
class SmartListReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<Store> store = std::make_shared<Store>(dir.filePath(QStringLiteral("store.sqlite")));
    int added = 0;

    SmartListReaderTest()
    {
        store->write([&](sql::Handle& h) {
            Store::setMeta(QStringLiteral("user_id"), me, h);
            RowCoding::insert(h, makeList(QStringLiteral("l-1")));
            RowCoding::insert(h, makeMembership(QStringLiteral("m-1"), me, QStringLiteral("l-1")));
        });
    }

    QString add(const QString& due, const QString& position)
    {
        TaskRecord t = makeTask(QStringLiteral("t%1").arg(added++, 4, 10, QLatin1Char('0')), QStringLiteral("l-1"));
        t.dueDate = due;
        t.position = position;
        store->write([&](sql::Handle& h) { RowCoding::insert(h, t); });
        told();
        return t.id;
    }
    // Positions repeat, so that ids break the ties.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            add(i % 3 ? kToday : yesterday, QStringLiteral("a%1").arg(i % 50, 2, 10, QLatin1Char('0')));
        }
    }
    // The store tells its commits at the next turn of the event loop.
    static void told() { QCoreApplication::processEvents(); }
    QStringList full(SmartList list = SmartList::Today) const { return idsOf(store->smartList(list, kToday)); }
    static QStringList shownIDs(SmartListReader& reader, SmartList list = SmartList::Today)
    {
        const std::optional<app::SelectionContents::Shown> shown = reader.shown(list, kToday, Grouping::ungrouped);
        EXPECT_TRUE(shown && shown->done.empty());
        return shown ? idsOf(shown->open) : QStringList();
    }
    // Waits for the reader's work under way to end.
    static void settle()
    {
        if (app::DeferredWork::shared().pending() > 0) {
            QSignalSpy done(&app::DeferredWork::shared(), &app::DeferredWork::deferredDidFinish);
            ASSERT_TRUE(done.wait(10000));
        }
    }
};

// A whole read held back on its worker, once it has read, until let go.
struct Gate {
    std::mutex lock;
    std::condition_variable turn;
    bool read = false;
    bool open = false;

    SmartListReader::WholeRead reads()
    {
        return [this](const Store& store, SmartListReader::Shape shape, const QString& today) {
            SmartListReads::Rows whole = SmartListReader::readApart(store, shape, today);
            std::unique_lock guard(lock);
            read = true;
            turn.notify_all();
            // Bounded, so that a read the test never lets go ends its worker.
            turn.wait_for(guard, std::chrono::seconds(10), [this] { return open; });
            return whole;
        };
    }
    void waitForRead()
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(turn.wait_for(guard, std::chrono::seconds(10), [this] { return read; })) << "no whole read began";
    }
    void letGo()
    {
        {
            std::lock_guard guard(lock);
            open = true;
        }
        turn.notify_all();
    }
};

TEST_F(SmartListReaderTest, TheFirstScreenfulAtOnceThenTheWholeAsTheStoreReadsIt)
{
    struct Case {
        const char* what;
        int more; // to-dos added to the account so far
        bool wholeAtOnce;
    };
    const Case cases[] = {
        {"a few", 30, true},
        {"exactly a screenful", 70, true},
        {"one over", 1, false},
        {"many, overdue and today", 299, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.more);
        const QStringList expected = full();
        SmartListReader reader(store);
        QSignalSpy arrived(&reader, &SmartListReader::wholeArrived);
        EXPECT_EQ(shownIDs(reader), expected.mid(0, SmartListReader::headRows));
        EXPECT_EQ(app::DeferredWork::shared().pending(), c.wholeAtOnce ? 0 : 1);
        settle();
        EXPECT_EQ(arrived.count(), c.wholeAtOnce ? 0 : 1);
        EXPECT_EQ(shownIDs(reader), expected);
    }
}

TEST_F(SmartListReaderTest, AReadThatACommitOrANewerListSupersededIsNeverShown)
{
    fill(250);
    struct Case {
        const char* what;
        std::function<void(SmartListReader&)> meanwhile;
        SmartList shownAfter;
    };
    const Case cases[] = {
        {"a to-do due today added at the top", [&](SmartListReader&) { add(kToday, QStringLiteral("0")); },
            SmartList::Today},
        {"Tomorrow asked for", [&](SmartListReader& reader) {
             for (int i = 0; i < 120; ++i) {
                 add(Store::dayAfter(kToday), QStringLiteral("b%1").arg(i));
             }
             reader.shown(SmartList::Tomorrow, kToday, Grouping::ungrouped);
         },
            SmartList::Tomorrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate gate;
        SmartListReader reader(store, gate.reads());
        QSignalSpy arrived(&reader, &SmartListReader::wholeArrived);
        shownIDs(reader);
        gate.waitForRead();
        c.meanwhile(reader);
        gate.letGo();
        settle();
        // Only the newest question's whole lands.
        const int wanted = c.shownAfter == SmartList::Today ? 0 : 1;
        ASSERT_EQ(arrived.count(), wanted);
        if (wanted) {
            EXPECT_EQ(arrived.front().front().value<SmartList>(), SmartList::Tomorrow);
        }
        EXPECT_EQ(shownIDs(reader, c.shownAfter).mid(0, SmartListReader::headRows),
            full(c.shownAfter).mid(0, SmartListReader::headRows));
        settle();
        EXPECT_EQ(shownIDs(reader, c.shownAfter), full(c.shownAfter));
    }
}

TEST_F(SmartListReaderTest, AfterACommitTheFreshHeadShowsOverTheHeldRestUntilTheWholeArrives)
{
    fill(300);
    SmartListReader reader(store);
    shownIDs(reader);
    settle();
    const QStringList before = full();
    // One to-do of the head done, one new above them all, one moved from the
    // head to the far end.
    const QString done = before.at(5);
    const QString moved = before.at(7);
    store->write([&](sql::Handle& h) {
        TaskRecord t = *Store::fetch<TaskRecord>(done, h);
        t.completed = true;
        RowCoding::update(h, t);
        TaskRecord m = *Store::fetch<TaskRecord>(moved, h);
        m.position = QStringLiteral("z");
        RowCoding::update(h, m);
    });
    told();
    add(kToday, QStringLiteral("0"));
    const QStringList after = full();
    const QStringList shown = shownIDs(reader);
    EXPECT_EQ(shown.mid(0, SmartListReader::headRows), after.mid(0, SmartListReader::headRows));
    // Below the head, the rows held before, each once: the moved one stays
    // where it was until the whole arrives.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    EXPECT_EQ(shown.mid(SmartListReader::headRows), before.mid(before.indexOf(after.at(SmartListReader::headRows - 1)) + 1));
    settle();
    EXPECT_EQ(shownIDs(reader), after);
}

} // namespace

namespace {

// The other smart lists: starred, open and done to-dos (some without a
// completion time) in two lists, the second below the first in the sidebar.
class SmartListReaderListsTest : public SmartListReaderTest {
protected:
    SmartListReaderListsTest()
    {
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, makeList(QStringLiteral("l-2")));
            MembershipRecord second = makeMembership(QStringLiteral("m-2"), me, QStringLiteral("l-2"));
            second.sidebarPosition = QStringLiteral("b");
            RowCoding::insert(h, second);
            UserRecord agent = makeUser(agentID);
            agent.kind = QStringLiteral("agent");
            agent.ownerID = me;
            RowCoding::insert(h, agent);
            for (int i = 0; i < 600; ++i) {
                TaskRecord t = makeTask(
                    QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), i % 3 ? QStringLiteral("l-1") : QStringLiteral("l-2"));
                t.position = QStringLiteral("a%1").arg(i % 50, 2, 10, QLatin1Char('0'));
                t.starred = i % 2 == 0;
                if (i % 3 == 1) {
                    t.assigneeID = agentID;
                }
                t.completed = i % 4 == 0;
                if (t.completed && i % 3) {
                    t.completedAt = QStringLiteral("2024-03-0%1T10:00:00Z").arg(1 + i % 9);
                }
                RowCoding::insert(h, t);
            }
        });
        told();
    }
    static inline const QString agentID = QStringLiteral("ag-1");

    // The whole a reader holds once its read apart has ended.
    static std::shared_ptr<const app::SmartListWhole> heldWhole(
        SmartListReader& reader, SmartList list, Grouping grouping)
    {
        reader.answer(list, kToday, grouping);
        settle();
        return reader.answer(list, kToday, grouping).whole;
    }

    // Each open to-do of All changed by `change`, given its place among them.
    void rewriteOpen(const std::function<void(TaskRecord& task, std::size_t place)>& change)
    {
        const std::vector<TaskRecord> open = store->smartList(SmartList::All, kToday);
        store->write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < open.size(); ++i) {
                TaskRecord t = open[i];
                change(t, i);
                RowCoding::update(h, t);
            }
        });
        told();
    }

    QStringList full(SmartList list) const
    {
        return list == SmartList::Agents ? idsOf(store->agentsList(Store::AgentScope::mine))
                                         : SmartListReaderTest::full(list);
    }
    static QStringList shownOf(SmartListReader& reader, SmartList list)
    {
        const std::optional<app::SelectionContents::Shown> shown = reader.shown(list, kToday, Grouping::ungrouped);
        EXPECT_TRUE(shown);
        return shown ? idsOf(list == SmartList::Completed ? shown->done : shown->open) : QStringList();
    }
};

} // namespace

TEST_F(SmartListReaderListsTest, EachListEndsAsTheStoreReadsItAlsoWhenACommitLandsBetweenHeadAndWhole)
{
    for (SmartList list : {SmartList::Starred, SmartList::All, SmartList::Completed}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        Gate gate;
        SmartListReader reader(store, gate.reads());
        QSignalSpy arrived(&reader, &SmartListReader::wholeArrived);
        EXPECT_EQ(shownOf(reader, list), full(list).mid(0, SmartListReader::headRows));
        gate.waitForRead();
        // A to-do that every one of these lists shows first, committed
        // while the older whole is read.
        TaskRecord first = makeTask(QStringLiteral("s-new-") + Store::rawValue(list), QStringLiteral("l-1"));
        first.position = QStringLiteral("0");
        first.starred = true;
        first.completed = list == SmartList::Completed;
        store->write([&](sql::Handle& h) { RowCoding::insert(h, first); });
        told();
        gate.letGo();
        settle();
        EXPECT_EQ(arrived.count(), 0) << "a whole read before the commit was shown";
        EXPECT_EQ(shownOf(reader, list).mid(0, SmartListReader::headRows), full(list).mid(0, SmartListReader::headRows));
        settle();
        EXPECT_EQ(arrived.count(), 1);
        EXPECT_EQ(shownOf(reader, list), full(list));
    }
}

// Agents, and sections by agent status, open in no order a head gives, and
// with no moment to read the statuses at none is read: a long list shows
// nothing new until its whole is read apart, then its held
// rows, stale or not, until a newer whole lands; one a commit or a newer
// question superseded never shows.
TEST_F(SmartListReaderListsTest, ListsWithoutAHeadKeepTheirHeldRowsUntilTheirWholeArrives)
{
    struct Case {
        const char* what;
        SmartList list;
        Grouping grouping;
        // What happens while the first whole is read: a commit, or another
        // list asked for.
        bool commitMeanwhile;
    };
    const Case cases[] = {
        {"Agents, a commit meanwhile", SmartList::Agents, Grouping::status, true},
        {"All by status with no moment, a commit meanwhile", SmartList::All, Grouping::status, true},
        {"Starred by status with no moment, Agents asked meanwhile", SmartList::Starred, Grouping::status, false},
    };
    int made = 0;
    const auto addFirst = [&] {
        // First in every one of these lists.
        TaskRecord t = makeTask(QStringLiteral("s-new-%1").arg(made++), QStringLiteral("l-1"));
        t.position = QStringLiteral("0");
        t.starred = true;
        t.assigneeID = agentID;
        store->write([&](sql::Handle& h) { RowCoding::insert(h, t); });
        told();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate gate;
        SmartListReader reader(store, gate.reads());
        QSignalSpy arrived(&reader, &SmartListReader::wholeArrived);
        const auto shownNow = [&](SmartList list) { return reader.shown(list, kToday, c.grouping); };
        EXPECT_EQ(shownNow(c.list), std::nullopt) << "nothing held yet";
        EXPECT_EQ(app::DeferredWork::shared().pending(), 1);
        gate.waitForRead();
        if (c.commitMeanwhile) {
            addFirst();
        } else {
            EXPECT_EQ(shownNow(SmartList::Agents), std::nullopt);
        }
        gate.letGo();
        settle();
        ASSERT_EQ(arrived.count(), c.commitMeanwhile ? 0 : 1) << "a superseded whole was shown";
        if (!c.commitMeanwhile) {
            EXPECT_EQ(arrived.front().front().value<SmartList>(), SmartList::Agents);
            EXPECT_EQ(idsOf(shownNow(SmartList::Agents)->open), full(SmartList::Agents));
            arrived.clear();
        }
        EXPECT_EQ(shownNow(c.list), std::nullopt);
        settle();
        EXPECT_EQ(arrived.count(), 1);
        const QStringList before = full(c.list);
        EXPECT_EQ(idsOf(shownNow(c.list)->open), before);
        // A commit: the held rows until the new whole lands.
        addFirst();
        EXPECT_EQ(idsOf(shownNow(c.list)->open), before);
        settle();
        EXPECT_EQ(arrived.count(), 2);
        EXPECT_EQ(idsOf(shownNow(c.list)->open), full(c.list));
        EXPECT_NE(full(c.list), before);
    }
}

// A list without a head that is no longer than the first screenful is read
// whole at once, in either scope of Agents.
TEST_F(SmartListReaderTest, AShortListWithoutAHeadIsWholeAtOnce)
{
    fill(40);
    store->write([&](sql::Handle& h) {
        UserRecord agent = makeUser(QStringLiteral("ag-bob"));
        agent.kind = QStringLiteral("agent");
        agent.ownerID = QStringLiteral("u-bob");
        RowCoding::insert(h, agent);
        for (int i = 0; i < 6; ++i) {
            TaskRecord t = *Store::fetch<TaskRecord>(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')), h);
            t.assigneeID = QStringLiteral("ag-bob");
            RowCoding::update(h, t);
        }
    });
    told();
    SmartListReader reader(store);
    const std::optional<app::SelectionContents::Shown> mine
        = reader.shown(SmartList::Agents, kToday, Grouping::status, AgentsList::Scope::mine);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->open.empty());
    const std::optional<app::SelectionContents::Shown> everyone
        = reader.shown(SmartList::Agents, kToday, Grouping::status, AgentsList::Scope::everyone);
    ASSERT_TRUE(everyone);
    EXPECT_EQ(idsOf(everyone->open), idsOf(store->agentsList(Store::AgentScope::everyone)));
    EXPECT_EQ(everyone->open.size(), 6u);
    const std::optional<app::SelectionContents::Shown> tagged = reader.shown(SmartList::Today, kToday, Grouping::tag);
    ASSERT_TRUE(tagged);
    EXPECT_EQ(idsOf(tagged->open), full());
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
}

// A long list's whole is made apart with its rows' bare contents, in the
// sections a full reload groups it in; every answer shares that one whole,
// also below the fresh head after a commit; a grouping it was not made for
// reads it again.
TEST_F(SmartListReaderListsTest, TheWholeIsMadeApartInTheSectionsOfItsGroupingAndShared)
{
    fill(300);
    struct Case {
        const char* what;
        SmartList list;
        Grouping grouping;
    };
    const Case cases[] = {
        {"Starred by list", SmartList::Starred, Grouping::list},
        {"Today by date", SmartList::Today, Grouping::date},
        {"All ungrouped", SmartList::All, Grouping::ungrouped},
        {"Completed", SmartList::Completed, Grouping::ungrouped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartListReader reader(store);
        reader.answer(c.list, kToday, c.grouping);
        settle();
        const SmartListReader::Answer held = reader.answer(c.list, kToday, c.grouping);
        ASSERT_TRUE(held.whole);
        EXPECT_FALSE(held.head);
        const app::SmartListWhole& whole = *held.whole;
        ASSERT_EQ(whole.dressedFor, c.grouping);
        const std::vector<TaskRecord>& tasks = whole.rows.tasks;
        EXPECT_EQ(idsOf(tasks), idsOf(reader.shown(c.list, kToday, c.grouping)->open)
                + idsOf(reader.shown(c.list, kToday, c.grouping)->done));
        // The sections a full reload of these to-dos draws, in order.
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(*store, tasks, c.grouping, kToday, QDateTime());
        QStringList expected;
        for (const present::TaskSection& section : sections.value_or(std::vector<present::TaskSection>())) {
            expected.append(QStringLiteral("# ") + section.title);
            for (const TaskRecord& task : section.tasks) {
                expected.append(section.id + QStringLiteral("/") + task.id);
            }
        }
        ASSERT_EQ(whole.contents.size(), tasks.size());
        QStringList sectioned;
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            const TaskRowContent& content = *whole.contents[i];
            EXPECT_EQ(content.task, tasks[i]);
            EXPECT_EQ(content.today, kToday);
            EXPECT_EQ(content.listDay, TaskRowContent::listDayOf(c.list, kToday));
            EXPECT_EQ(content.state, TaskRowState(tasks[i], PendingCompletions(), QDateTime()));
            if (const app::SmartListWhole::Section* section = whole.sectionOf(i)) {
                if (sectioned.isEmpty() || !sectioned.contains(QStringLiteral("# ") + section->title)) {
                    sectioned.append(QStringLiteral("# ") + section->title);
                }
                sectioned.append(content.rowKey());
            }
        }
        EXPECT_EQ(sectioned, expected);
        EXPECT_EQ(reader.answer(c.list, kToday, c.grouping).whole, held.whole) << "an answer copied the whole";

        // A commit of one to-do added at the top and one retitled: the fresh
        // head over the same whole, then a whole that shares the contents of
        // the other to-dos.
        TaskRecord first = makeTask(QStringLiteral("s-first-%1").arg(static_cast<int>(c.list)), QStringLiteral("l-1"));
        first.position = QStringLiteral("0");
        first.starred = true;
        first.dueDate = yesterday;
        first.completed = c.list == SmartList::Completed;
        TaskRecord retitled = tasks[tasks.size() / 2];
        retitled.title += QStringLiteral(" again");
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, first);
            RowCoding::update(h, retitled);
        });
        told();
        const SmartListReader::Answer over = reader.answer(c.list, kToday, c.grouping);
        EXPECT_EQ(over.whole, held.whole);
        ASSERT_TRUE(over.head);
        EXPECT_EQ(over.head->tasks.size(), static_cast<std::size_t>(SmartListReader::headRows));
        settle();
        const std::shared_ptr<const app::SmartListWhole> after = reader.answer(c.list, kToday, c.grouping).whole;
        ASSERT_NE(after, held.whole);
        std::set<const TaskRowContent*> before;
        for (const app::SmartListWhole::Content& content : whole.contents) {
            before.insert(content.get());
        }
        QStringList made;
        for (const app::SmartListWhole::Content& content : after->contents) {
            if (!before.count(content.get())) {
                made.append(content->task.title);
            }
        }
        made.sort();
        EXPECT_EQ(made, (QStringList{first.title, retitled.title})) << "made again, or kept though changed";
    }
    // Another grouping of the same list is made again for it.
    SmartListReader reader(store);
    reader.answer(SmartList::Starred, kToday, Grouping::list);
    settle();
    EXPECT_EQ(reader.answer(SmartList::Starred, kToday, Grouping::ungrouped).whole->dressedFor, Grouping::list);
    settle();
    const SmartListReader::Answer ungrouped = reader.answer(SmartList::Starred, kToday, Grouping::ungrouped);
    EXPECT_EQ(ungrouped.whole->dressedFor, Grouping::ungrouped);
    EXPECT_TRUE(ungrouped.whole->sections.empty());
}

// The whole read after a commit shares the content of every to-do the
// commit left as it was, and makes the changed ones afresh: retitled, moved
// to the other list, or completed (which leaves an open list; in Completed
// it moves by its new time).
TEST_F(SmartListReaderListsTest, AWholeAfterACommitSharesTheContentsOfTheToDosLeftAlone)
{
    const std::pair<SmartList, Grouping> cases[] = {
        {SmartList::Starred, Grouping::list},
        {SmartList::All, Grouping::ungrouped},
        {SmartList::Completed, Grouping::ungrouped},
    };
    for (const auto& [list, grouping] : cases) {
        SCOPED_TRACE(static_cast<int>(list));
        SmartListReader reader(store);
        const std::shared_ptr<const app::SmartListWhole> held = heldWhole(reader, list, grouping);
        ASSERT_TRUE(held);
        ASSERT_EQ(held->dressedFor, grouping);
        const std::vector<TaskRecord>& tasks = held->rows.tasks;
        ASSERT_GT(tasks.size(), static_cast<std::size_t>(SmartListReader::headRows) + 3);
        // Below the first screenful, where only the new whole shows them.
        TaskRecord retitled = tasks[tasks.size() - 3];
        retitled.title += QStringLiteral(" again");
        TaskRecord moved = tasks[tasks.size() - 2];
        moved.listID = moved.listID == QStringLiteral("l-1") ? QStringLiteral("l-2") : QStringLiteral("l-1");
        TaskRecord ticked = tasks[tasks.size() - 1];
        ticked.completed = true;
        ticked.completedAt = QStringLiteral("2024-03-09T09:00:00Z");
        store->write([&](sql::Handle& h) {
            for (const TaskRecord& task : {retitled, moved, ticked}) {
                RowCoding::update(h, task);
            }
        });
        told();
        const std::shared_ptr<const app::SmartListWhole> after = heldWhole(reader, list, grouping);
        ASSERT_TRUE(after);
        ASSERT_NE(after, held);
        QHash<QString, const TaskRowContent*> before;
        for (const app::SmartListWhole::Content& content : held->contents) {
            before.insert(content->task.id, content.get());
        }
        const QSet<QString> changed{retitled.id, moved.id, ticked.id};
        QStringList fresh;
        for (const app::SmartListWhole::Content& content : after->contents) {
            const QString& id = content->task.id;
            if (changed.contains(id)) {
                EXPECT_FALSE(before.values().contains(content.get())) << id.toStdString() << " kept though changed";
                fresh.append(id);
            } else {
                EXPECT_EQ(content.get(), before.value(id)) << id.toStdString() << " made again";
            }
        }
        fresh.sort();
        QStringList shownChanged{retitled.id, moved.id};
        if (list == SmartList::Completed) {
            shownChanged.append(ticked.id);
        }
        shownChanged.sort();
        EXPECT_EQ(fresh, shownChanged);
    }
}

// A worker dresses a whole through the store's connection apart: a window
// busy on its own connection meanwhile does not hold it up.
TEST_F(SmartListReaderListsTest, AWholeIsDressedApartWhileTheWindowsConnectionIsBusy)
{
    const SmartListReads::Rows rows = SmartListReader::readApart(*store, {SmartList::Starred}, kToday);
    std::future<app::SmartListWhole> dressed;
    std::future_status status = std::future_status::deferred;
    store->write([&](sql::Handle&) {
        dressed = std::async(std::launch::async, [&] {
            return app::SmartListWhole::make(
                *store, app::SmartListWhole::Reading::apart, rows, SmartList::Starred, Grouping::list, kToday);
        });
        status = dressed.wait_for(std::chrono::seconds(5));
    });
    EXPECT_EQ(status, std::future_status::ready) << "the worker waited for the window's connection";
    const app::SmartListWhole whole = dressed.get();
    EXPECT_EQ(whole.dressedFor, Grouping::list);
    EXPECT_EQ(whole.sections.size(), 2u);
    EXPECT_EQ(whole.contents.size(), rows.tasks.size());
}

// Sections that reorder the list (by person, by tag, by agent status) are
// made apart section after section, a to-do of two tags in both, each to-do
// found at its first. A whole read after a commit shares the contents of
// every row the commit left alone, in every section.
TEST_F(SmartListReaderListsTest, AWholeInSectionsThatReorderItIsMadeApartSectionAfterSection)
{
    const QDateTime now = QDateTime::fromString(kToday + QStringLiteral("T12:00:00Z"), Qt::ISODate);
    // Every fifth to-do tagged twice, every seventh once.
    rewriteOpen([](TaskRecord& t, std::size_t) {
        const int n = t.id.mid(1).toInt();
        t.title += n % 5 == 0 ? QStringLiteral(" #home #work") : n % 7 == 0 ? QStringLiteral(" #work") : QString();
    });
    struct Case {
        const char* what;
        SmartList list;
        Grouping grouping;
        bool reorders;
    };
    const Case cases[] = {
        {"All by person", SmartList::All, Grouping::person, true},
        {"All by tag", SmartList::All, Grouping::tag, true},
        // Its agent's to-dos all of one status: one section.
        {"Agents by status", SmartList::Agents, Grouping::status, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartListReader reader(store);
        const auto shownAt = [&](const QDateTime& at) {
            return reader.wholeShown(c.list, kToday, c.grouping, AgentsList::Scope::mine, at);
        };
        const std::shared_ptr<const app::SmartListWhole> early = shownAt(now);
        EXPECT_TRUE(!early || early->rows.tasks.size() <= static_cast<std::size_t>(SmartListReader::headRows))
            << "a long list held whole before its read apart";
        settle();
        const std::shared_ptr<const app::SmartListWhole> held = shownAt(now);
        ASSERT_TRUE(held);
        const app::SmartListWhole& whole = *held;
        EXPECT_EQ(idsOf(whole.rows.tasks), full(c.list));
        ASSERT_EQ(whole.dressedFor, c.grouping);
        EXPECT_EQ(whole.reordered, c.reorders);
        EXPECT_EQ(shownAt(now.addSecs(30)), held) << "asked again later, while it stands";
        EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(*store, whole.rows.tasks, c.grouping, kToday, now);
        ASSERT_TRUE(sections);
        QStringList expected;
        for (const present::TaskSection& section : *sections) {
            expected.append(QStringLiteral("# ") + section.title);
            for (const TaskRecord& task : section.tasks) {
                expected.append(section.id + QStringLiteral("/") + task.id);
            }
        }
        QStringList laid;
        QHash<QString, std::size_t> first;
        const app::SmartListWhole::Section* last = nullptr;
        for (std::size_t i = 0; i < whole.contents.size(); ++i) {
            const TaskRowContent& content = *whole.contents[i];
            const app::SmartListWhole::Section* section = whole.sectionOf(i);
            ASSERT_TRUE(section);
            if (section != last) {
                laid.append(QStringLiteral("# ") + section->title);
            }
            last = section;
            EXPECT_EQ(content.section, section->id);
            EXPECT_EQ(content.state, TaskRowState(content.task, PendingCompletions(), QDateTime()));
            laid.append(content.rowKey());
            if (!first.contains(content.task.id)) {
                first.insert(content.task.id, i);
            }
        }
        EXPECT_EQ(laid, expected);
        for (const TaskRecord& task : whole.rows.tasks) {
            EXPECT_EQ(whole.placeOf(task.id), first.value(task.id)) << task.id.toStdString();
        }

        // One to-do of two tags retitled: made again in each of its
        // sections, every other row shared.
        TaskRecord retitled = *store->fetch<TaskRecord>(QStringLiteral("s0010"));
        retitled.title = QStringLiteral("Retitled %1 #home #work").arg(QLatin1String(c.what));
        store->write([&](sql::Handle& h) { RowCoding::update(h, retitled); });
        told();
        EXPECT_EQ(shownAt(now), held) << "the held rows stay until the new whole";
        settle();
        const std::shared_ptr<const app::SmartListWhole> after = shownAt(now);
        ASSERT_NE(after, held);
        std::set<const TaskRowContent*> before;
        for (const app::SmartListWhole::Content& content : whole.contents) {
            before.insert(content.get());
        }
        int made = 0;
        for (const app::SmartListWhole::Content& content : after->contents) {
            if (!before.count(content.get())) {
                EXPECT_EQ(content->task.id, retitled.id);
                ++made;
            }
        }
        EXPECT_EQ(made, c.grouping == Grouping::tag ? 2 : 1);
    }
}

// By agent status a smart list shows its first screenful at once: its
// agents' to-dos in the sections of their statuses at the moment asked, one
// working, then every other to-do in the list's order (Agents has no
// other); so it does where the agents hold more of them than are read
// whole, but not where they made more than are counted on done to-dos.
TEST_F(SmartListReaderListsTest, ByAgentStatusTheFirstScreenfulShowsUntilTheWholeArrives)
{
    const QDateTime now = QDateTime::fromString(kToday + QStringLiteral("T12:00:00Z"), Qt::ISODate);
    // Claimed a minute ago: working, where the agent's others are queued.
    TaskRecord working = *store->fetch<TaskRecord>(QStringLiteral("s0010"));
    ASSERT_EQ(working.assigneeID, agentID);
    working.agentClaimed = true;
    working.assignedAt = now.addSecs(-60).toString(Qt::ISODateWithMs);
    store->write([&](sql::Handle& h) { RowCoding::update(h, working); });
    told();
    const auto firstScreenfulsShow = [&](std::initializer_list<SmartList> lists) {
        for (const SmartList list : lists) {
            SCOPED_TRACE(Store::rawValue(list).toStdString());
            Gate gate;
            SmartListReader reader(store, gate.reads());
            const std::shared_ptr<const app::SmartListWhole> first
                = reader.wholeShown(list, kToday, Grouping::status, AgentsList::Scope::mine, now);
            gate.waitForRead();
            const std::vector<TaskRecord> tasks = list == SmartList::Agents
                ? store->agentsList(Store::AgentScope::mine)
                : store->smartList(list, kToday);
            const std::optional<std::vector<present::TaskSection>> sections
                = present::sections(*store, tasks, Grouping::status, kToday, now);
            ASSERT_TRUE(sections);
            QStringList grouped;
            for (const present::TaskSection& section : *sections) {
                grouped.append(idsOf(section.tasks));
            }
            ASSERT_GT(grouped.size(), SmartListReader::headRows);
            ASSERT_TRUE(first);
            EXPECT_EQ(idsOf(first->rows.tasks), grouped.mid(0, SmartListReader::headRows));
            if (list != SmartList::Starred) {
                EXPECT_EQ(first->rows.tasks.front().id, working.id);
            }
            gate.letGo();
            settle();
        }
    };
    firstScreenfulsShow({SmartList::All, SmartList::Starred, SmartList::Agents});
    // More of the agents' to-dos than a frame reads the statuses of.
    store->write([&](sql::Handle& h) {
        for (int i = 0; i < present::statusesUpTo; ++i) {
            TaskRecord t = makeTask(QStringLiteral("z%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("l-1"));
            t.assigneeID = agentID;
            t.completed = i == 0;
            RowCoding::insert(h, t);
        }
    });
    told();
    firstScreenfulsShow({SmartList::All, SmartList::Agents});
    // The agent made something within the day on more of its open to-dos
    // than a head reads, each before it was assigned: none at work.
    store->write([&](sql::Handle& h) {
        for (int i = 0; i <= present::markedUpTo; ++i) {
            TaskRecord t = makeTask(QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("l-1"));
            t.assigneeID = agentID;
            t.assignedAt = now.addSecs(-60).toString(Qt::ISODateWithMs);
            RowCoding::insert(h, t);
            CommentRecord made = makeComment(UUIDv7::generate(now.addSecs(-3600)), t.id, t.listID);
            made.authorID = agentID;
            RowCoding::insert(h, made);
        }
    });
    told();
    for (const SmartList list : {SmartList::All, SmartList::Agents}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        Gate gate;
        SmartListReader reader(store, gate.reads());
        EXPECT_FALSE(reader.wholeShown(list, kToday, Grouping::status, AgentsList::Scope::mine, now));
        gate.waitForRead();
        gate.letGo();
        settle();
    }
}

// By agent status the whole is grouped for the moment first asked at, and
// read again once an agent's status among it has turned, its held rows shown
// meanwhile; without a moment it is left to the window to group.
TEST_F(SmartListReaderListsTest, AWholeByStatusIsReadAgainOnceAStatusTurns)
{
    const QDateTime now = QDateTime::fromString(kToday + QStringLiteral("T12:00:00Z"), Qt::ISODate);
    // Claimed a day ago but for 90 seconds: quiet from then on.
    TaskRecord turning = *store->fetch<TaskRecord>(QStringLiteral("s0001"));
    turning.agentClaimed = true;
    turning.assignedAt = now.addSecs(90 - 86400).toString(Qt::ISODateWithMs);
    store->write([&](sql::Handle& h) { RowCoding::update(h, turning); });
    told();
    SmartListReader reader(store);
    const auto shownAt = [&](const QDateTime& at) {
        return reader.wholeShown(SmartList::Agents, kToday, Grouping::status, AgentsList::Scope::mine, at);
    };
    const auto sectionOf = [](const app::SmartListWhole& whole, const QString& id) {
        return whole.contents[*whole.placeOf(id)]->section;
    };
    shownAt(now);
    settle();
    const std::shared_ptr<const app::SmartListWhole> held = shownAt(now.addSecs(60));
    ASSERT_TRUE(held);
    ASSERT_EQ(held->dressedFor, Grouping::status);
    ASSERT_TRUE(held->turnsAt);
    EXPECT_EQ(*held->turnsAt, now.addSecs(90));
    EXPECT_EQ(shownAt(now.addSecs(100)), held) << "the held rows until the regrouped whole";
    EXPECT_EQ(app::DeferredWork::shared().pending(), 1);
    settle();
    const std::shared_ptr<const app::SmartListWhole> after = shownAt(now.addSecs(100));
    ASSERT_NE(after, held);
    EXPECT_EQ(after->groupedAt, now.addSecs(100));
    EXPECT_NE(sectionOf(*after, turning.id), sectionOf(*held, turning.id));
    const std::optional<std::vector<present::TaskSection>> sections
        = present::sections(*store, after->rows.tasks, Grouping::status, kToday, now.addSecs(100));
    ASSERT_TRUE(sections);
    for (const present::TaskSection& section : *sections) {
        for (const TaskRecord& task : section.tasks) {
            if (task.id == turning.id) {
                EXPECT_EQ(sectionOf(*after, turning.id), section.id);
            }
        }
    }

    SmartListReader timeless(store);
    timeless.wholeShown(SmartList::Agents, kToday, Grouping::status);
    settle();
    const std::shared_ptr<const app::SmartListWhole> bare
        = timeless.wholeShown(SmartList::Agents, kToday, Grouping::status);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->dressedFor);
    EXPECT_TRUE(bare->contents.empty());
}

// In sections of assignees or of due dates, or a day list in sections by
// list, a list shows their first screenful at once, read here, until its
// whole arrives; so does Agents, whose to-dos here are few enough to read
// whole.
TEST_F(SmartListReaderListsTest, InSectionsOfAssigneesDatesOrListsTheFirstScreenfulShowsUntilTheWholeArrives)
{
    // Every third to-do due today and every seventh overdue, in both lists;
    // some of two tags, some of one.
    rewriteOpen([](TaskRecord& t, std::size_t i) {
        if (i % 3 == 0) {
            t.dueDate = kToday;
        } else if (i % 7 == 0) {
            t.dueDate = QStringLiteral("2024-01-02");
        }
        t.title += i % 5 == 0 ? QStringLiteral(" #home #work") : i % 4 == 0 ? QStringLiteral(" #work") : QString();
    });
    struct Case {
        const char* what;
        SmartList list;
        Grouping grouping;
        bool head;
    };
    const Case cases[] = {
        {"All by person", SmartList::All, Grouping::person, true},
        {"Starred by agent", SmartList::Starred, Grouping::agent, true},
        {"Today by list", SmartList::Today, Grouping::list, true},
        {"All by date", SmartList::All, Grouping::date, true},
        {"Starred by date", SmartList::Starred, Grouping::date, true},
        {"Agents by person", SmartList::Agents, Grouping::person, true},
        {"All by tag", SmartList::All, Grouping::tag, true},
        {"Agents by tag", SmartList::Agents, Grouping::tag, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate gate;
        SmartListReader reader(store, gate.reads());
        const std::shared_ptr<const app::SmartListWhole> first = reader.wholeShown(c.list, kToday, c.grouping);
        gate.waitForRead();
        // What the whole shows, section after section.
        const std::vector<TaskRecord> tasks = c.list == SmartList::Agents
            ? store->agentsList(Store::AgentScope::mine)
            : store->smartList(c.list, kToday);
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(*store, tasks, c.grouping, kToday, QDateTime());
        ASSERT_TRUE(sections);
        QStringList grouped;
        for (const present::TaskSection& section : *sections) {
            grouped.append(idsOf(section.tasks));
        }
        ASSERT_GT(grouped.size(), SmartListReader::headRows);
        if (c.head) {
            ASSERT_TRUE(first);
            EXPECT_TRUE(first->firstScreenful);
            QStringList firstRows = grouped.mid(0, SmartListReader::headRows);
            if (c.grouping == Grouping::tag) {
                // Each to-do once, in the list's order.
                const QSet<QString> shown(firstRows.begin(), firstRows.end());
                firstRows = idsOf(tasks);
                firstRows.removeIf([&](const QString& id) { return !shown.contains(id); });
            }
            EXPECT_EQ(idsOf(first->rows.tasks), firstRows);
        } else {
            EXPECT_FALSE(first);
        }
        gate.letGo();
        settle();
        const std::shared_ptr<const app::SmartListWhole> whole = reader.wholeShown(c.list, kToday, c.grouping);
        ASSERT_TRUE(whole);
        QStringList laid;
        for (const app::SmartListWhole::Content& content : whole->contents) {
            laid.append(content->task.id);
        }
        EXPECT_EQ(laid, grouped);
    }
}
