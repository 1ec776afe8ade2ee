/*
 * Checks PlainListReader on a store in a file, with a low limit so that a few hundred to-dos count
 * as long. Most tests ask for a whole, let the worker finish through settle, ask again, and
 * compare the answer with the same list read at once or read from nothing. Gate holds a read on
 * its worker to let a commit or another question come in between. The fixture's writes are
 * followed by told, without which the reader would not yet know of the commit.
 */
#include "app/shell/PlainListReader.h"

#include "app/shell/DeferredWork.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/Grouping.h"
#include "core/present/GroupingStore.h"
#include "core/present/ItemTally.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace tf;
using namespace tf::testing;
using app::PlainListReader;
using app::PlainListWhole;

namespace {

const QString me = QStringLiteral("u-me");
const QString listID = QStringLiteral("l-1");
// Far below the reader's own limit: fill(150) makes a list that is just short, fill(200) a long
// one.
constexpr std::int64_t longFrom = 150;

// A whole read held back on its worker, once it has read, until let go.
struct Gate {
    std::mutex lock;
    std::condition_variable turn;
    // Counts reads that have finished with the store and reached the gate; changed under `lock`.
    int reads = 0;
    // Stays true once set, so a later read passes the gate without waiting.
    bool open = false;

    // The function returned points back to this Gate, which therefore has to outlive the reads.
    // The test declares it before the reader for that.
    PlainListReader::WholeRead reads_()
    {
        return [this](const Store& store, const QString& id, const ItemFilter& filter, const QString& today,
                   Grouping grouping, const QDateTime& now, const PlainListWhole* before) {
            // Read before the wait, so what is held back is the list as it stood before whatever
            // the test does meanwhile.
            PlainListWhole whole = PlainListReader::readApart(store, id, filter, today, grouping, now, before);
            std::unique_lock guard(lock);
            ++reads;
            // The test and the worker wait on the same condition variable, each for its own
            // condition, so all of them are woken to look.
            turn.notify_all();
            // Bounded, so that a read the test never lets go ends its worker.
            turn.wait_for(guard, std::chrono::seconds(10), [this] { return open; });
            return whole;
        };
    }
    void waitForRead(int count)
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(turn.wait_for(guard, std::chrono::seconds(10), [&] { return reads >= count; }))
            << "no whole read began";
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

// A list on a file (so that the whole is read apart from the store's own
// connection): positions repeat, ids run against them, titles carry tags and
// every seventh to-do is done.
class PlainListReaderTest : public ::testing::Test {
protected:
    // Declared before the store, so the directory is removed only after the fixture has let go of
    // its store.
    QTemporaryDir dir;
    std::shared_ptr<Store> store = std::make_shared<Store>(dir.filePath(QStringLiteral("store.sqlite")));
    // Runs on over several fills, so a second fill adds new ids instead of repeating the first
    // ones.
    int added = 0;

    PlainListReaderTest()
    {
        store->write([&](sql::Handle& h) {
            Store::setMeta(QStringLiteral("user_id"), me, h);
            RowCoding::insert(h, makeList(listID));
            RowCoding::insert(h, makeMembership(QStringLiteral("m-1"), me, listID));
        });
    }

    // Number 1 becomes t0037, "l item #home" at a01, open; number 7 becomes t0259 at a07, done. As
    // 37 and 1000 share no factor, ids do not repeat within the first thousand. Positions start
    // over after 40 to-dos, which leaves ties for the order to settle. Of 200 to-dos 29 are done
    // and 171 open, enough for a head.
    void fill(int count)
    {
        store->write([&](sql::Handle& h) {
            for (int i = 0; i < count; ++i, ++added) {
                TaskRecord t = makeTask(QStringLiteral("t%1").arg((added * 37) % 1000, 4, 10, QLatin1Char('0')), listID);
                t.title = QStringLiteral("%1 item #%2").arg(QChar(u'a' + (added * 11) % 26)).arg(added % 2 ? "home" : "work");
                t.position = QStringLiteral("a%1").arg(added % 40, 2, 10, QLatin1Char('0'));
                t.completed = added % 7 == 0;
                t.completedAt = t.completed ? std::optional(QStringLiteral("2024-03-0%1T10:00:00Z").arg(1 + added % 8)) : std::nullopt;
                RowCoding::insert(h, t);
            }
        });
        told();
    }
    void sortBy(const QString& sort, const QStringList& manual = {})
    {
        ListPreferenceRecord p = makePreference(QStringLiteral("p-1"), me, listID);
        p.sort = sort;
        p.manualOrder = manual;
        store->write([&](sql::Handle& h) {
            // The preference keeps one id, so the row of an earlier sort has to go before the new
            // one is put in. Both happen in one write and reach the reader as one commit.
            h.execute(QStringLiteral("DELETE FROM list_preferences WHERE id = ?"), {p.id});
            RowCoding::insert(h, p);
        });
        told();
    }
    // The store tells its commits at the next turn of the event loop.
    static void told() { QCoreApplication::processEvents(); }
    static void settle()
    {
        // With nothing pending there is no finish to wait for, and the wait would run into its
        // time limit. The events handled afterwards deliver what the finished read left queued.
        if (app::DeferredWork::shared().pending() > 0) {
            QSignalSpy done(&app::DeferredWork::shared(), &app::DeferredWork::deferredDidFinish);
            ASSERT_TRUE(done.wait(10000));
        }
        QCoreApplication::processEvents();
    }
    // Read from the store at each call, so a question carries the sort as last written.
    PlainListReader::Sort sort() const { return store->listSort(listID); }
    // Null means the whole is still being read. A list taken for short fails the test here and
    // gives null as well.
    std::shared_ptr<const PlainListWhole> ask(PlainListReader& reader, const ItemFilter& filter = ItemFilter::all())
    {
        const std::optional<std::shared_ptr<const PlainListWhole>> whole = reader.whole(listID, filter, sort(), kToday);
        EXPECT_TRUE(whole.has_value()) << "the list counts as short";
        return whole ? *whole : nullptr;
    }
    // The list as a read at once shows it, and its counts.
    app::SelectionContents::Shown shownNow() const { return app::SelectionContents::parted(store->sortedTasks(listID)); }
    ItemTally tallyNow() const { return ItemTally(store->sortedTasks(listID), *store); }
};

} // namespace

TEST_F(PlainListReaderTest, AShortListIsLeftToTheCallerAndALongOneArrivesWholeAsReadAtOnce)
{
    // Exactly as many as the limit, which still counts as short: the reader declines and starts no
    // work.
    fill(static_cast<int>(longFrom));
    PlainListReader reader(store, longFrom, PlainListReader::readApart);
    EXPECT_FALSE(reader.whole(listID, ItemFilter::all(), sort(), kToday)) << "no longer than the threshold";
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0);

    fill(60);
    // The empty sort has to come first: it stands for a list without a preference, and once sortBy
    // has written one, no pass takes it out again.
    const QStringList sorts = {QString(), QStringLiteral("recent"), QStringLiteral("alpha"), QStringLiteral("manual")};
    for (const QString& sort : sorts) {
        SCOPED_TRACE(sort.isEmpty() ? "the list's own order" : qPrintable(sort));
        if (!sort.isEmpty()) {
            sortBy(sort, {QStringLiteral("t0037"), QStringLiteral("t0000"), QStringLiteral("t0074")});
        }
        // A new spy for each sort, so that a count of 1 means one arrival in this pass.
        QSignalSpy arrived(&reader, &PlainListReader::wholeArrived);
        // The new preference makes another question, so the whole held from the pass before does
        // not answer.
        EXPECT_EQ(ask(reader), nullptr) << "read apart";
        EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "a read under way is deferred work";
        settle();
        ASSERT_EQ(arrived.count(), 1);
        const std::shared_ptr<const PlainListWhole> whole = ask(reader);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(idsOf(whole->records().open), idsOf(shownNow().open));
        EXPECT_EQ(idsOf(whole->records().done), idsOf(shownNow().done));
        EXPECT_EQ(whole->tasks->preference(), store->preference(listID)) << "the order it was sorted by, decoded whole";
        ASSERT_TRUE(whole->contents);
        QStringList contents;
        for (const PlainListWhole::Content& content : *whole->contents) {
            contents.append(content->task.id);
            EXPECT_EQ(content->today, kToday);
        }
        // Open rows come first, then the done ones, as one run.
        EXPECT_EQ(contents, idsOf(shownNow().open) + idsOf(shownNow().done)) << "a row's content for each, in order";
        ASSERT_TRUE(whole->tally);
        EXPECT_TRUE(*whole->tally == tallyNow());
        EXPECT_EQ(whole->tally->tags().at(QStringLiteral("home")), tallyNow().tags().at(QStringLiteral("home")));
    }
}

TEST_F(PlainListReaderTest, TheHeadIsTheFirstOpenToDosOfEachSortThatHasOne)
{
    // 38 of these are done and 222 open, so each sort has more than a head's worth.
    fill(260);
    PlainListReader reader(store, longFrom, PlainListReader::readApart);
    struct Case {
        const char* sort;
        QStringList manual;
        bool head;
    };
    // By hand: a done to-do, one named twice, one missing, then the newest.
    const Case cases[] = {{"", {}, true}, {"recent", {}, true}, {"alpha", {}, true},
        {"manual", {"t0037", "t0000", "t0111", "gone", "t0037", "t0074"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        if (*c.sort) {
            sortBy(QString::fromLatin1(c.sort), c.manual);
        }
        // No settling is needed: the head is read on this thread before the call returns.
        const std::optional<std::vector<TaskRecord>> head = reader.head(listID, sort());
        ASSERT_EQ(head.has_value(), c.head);
        if (head) {
            // The expected rows are the start of the full list read and sorted at once, so the
            // head's shorter way has to end in the same order.
            EXPECT_EQ(idsOf(*head), idsOf(shownNow().open).mid(0, PlainListReader::headRows));
        }
    }
}

TEST_F(PlainListReaderTest, AListWithoutAScreenfulOfOpenToDosHasNoHead)
{
    fill(200);
    // Marks every other row done on top of every seventh, which leaves no more than a hundred
    // open. The list is still long; it only lacks a screenful of open to-dos.
    store->write([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE tasks SET completed = 1 WHERE rowid % 2 = 0"));
    });
    told();
    PlainListReader reader(store, longFrom, PlainListReader::readApart);
    // Checks the setup first: with 101 open to-dos a head would rightly be given.
    ASSERT_LE(shownNow().open.size(), static_cast<std::size_t>(PlainListReader::headRows));
    EXPECT_FALSE(reader.head(listID, sort())) << "its done ones show on the first screen";
}

TEST_F(PlainListReaderTest, AnAnswerThatACommitOrANewerQuestionSupersededIsNeverShown)
{
    fill(200);
    struct Case {
        const char* what;
        // What happens while the first read is held on its worker.
        std::function<void(PlainListReader&)> meanwhile;
        ItemFilter asked;
        // The newer question is read once the first read ends; a commit's
        // post asks again itself.
        bool readsTheNewest;
    };
    // A commit asks for nothing by itself, so the held read ends without an arrival and the test
    // has to ask again. Another filter is a question already waiting, so it is read as soon as the
    // first read ends and arrives unasked.
    const Case cases[] = {
        {"a commit lands", [&](PlainListReader&) { fill(5); }, ItemFilter::all(), false},
        {"another filter is asked for",
            [&](PlainListReader& reader) { EXPECT_EQ(ask(reader, ItemFilter::tag(QStringLiteral("home"))), nullptr); },
            ItemFilter::tag(QStringLiteral("home")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate gate;
        // The reader comes after the gate and so is destroyed before it.
        PlainListReader reader(store, longFrom, gate.reads_());
        QSignalSpy arrived(&reader, &PlainListReader::wholeArrived);
        EXPECT_EQ(ask(reader), nullptr);
        // Without this wait the commit could land before the read, which would then already see
        // it.
        gate.waitForRead(1);
        c.meanwhile(reader);
        gate.letGo();
        settle();
        EXPECT_EQ(arrived.count(), c.readsTheNewest ? 1 : 0) << "the first read's answer is never shown";
        if (!c.readsTheNewest) {
            // Null shows that the first answer was dropped, not kept for a later call.
            EXPECT_EQ(ask(reader, c.asked), nullptr) << "asked again, it is read again";
            settle();
            EXPECT_EQ(arrived.count(), 1);
        }
        const std::shared_ptr<const PlainListWhole> whole = ask(reader, c.asked);
        ASSERT_NE(whole, nullptr);
        // The expected rows are filtered here, one to-do at a time, from a read made after the
        // change, so a stale answer would differ.
        const app::SelectionContents::Shown expected = app::SelectionContents::parted([&] {
            std::vector<TaskRecord> tasks = store->sortedTasks(listID);
            std::erase_if(tasks, [&](const TaskRecord& t) { return !c.asked.matches(t, *store); });
            return tasks;
        }());
        EXPECT_EQ(idsOf(whole->records().open), idsOf(expected.open));
        EXPECT_EQ(idsOf(whole->records().done), idsOf(expected.done));
        // One read superseded and one shown; asking for the whole already held starts no third.
        EXPECT_EQ(gate.reads, 2);
    }
}

TEST_F(PlainListReaderTest, AWholeReadAgainSharesTheContentsOfToDosACommitLeftAloneAndOnlyThose)
{
    fill(200);
    PlainListReader reader(store, longFrom, PlainListReader::readApart);
    // Asks twice around settle: the first call starts the read where nothing is held, the second
    // picks up what arrived.
    const auto wholeNow = [&](Grouping grouping) {
        EXPECT_TRUE(reader.whole(listID, ItemFilter::all(), sort(), kToday, grouping));
        settle();
        const std::optional<std::shared_ptr<const PlainListWhole>> whole
            = reader.whole(listID, ItemFilter::all(), sort(), kToday, grouping);
        return whole ? *whole : nullptr;
    };
    const std::vector<TaskRecord> tasks = store->sortedTasks(listID);
    // Renamed into the other tag, completed, moved by a commit elsewhere.
    const TaskRecord renamed = tasks[3];
    // Only its id is used later, as is the renamed one's: the second case starts from what the
    // first has written, so both are fetched again.
    const TaskRecord completed = tasks[10];
    struct Case {
        const char* what;
        Grouping grouping;
    };
    const Case cases[] = {{"ungrouped", Grouping::ungrouped}, {"by tag", Grouping::tag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept through the second read, so that an equal pointer below means a shared content and
        // not an address used again.
        const std::shared_ptr<const PlainListWhole> before = wholeNow(c.grouping);
        ASSERT_TRUE(before && before->contents);
        TaskRecord t = *store->fetch<TaskRecord>(renamed.id);
        // Moves to the tag it does not have, so the record changes in each pass: "#home" becomes
        // "#work", and in the next pass goes back.
        t.title = t.title.contains(QStringLiteral("#home")) ? QStringLiteral("renamed #work") : QStringLiteral("renamed #home");
        TaskRecord d = *store->fetch<TaskRecord>(completed.id);
        // Flipped, not set, so that the second pass changes it as well.
        d.completed = !d.completed;
        d.completedAt = d.completed ? std::optional(QStringLiteral("2024-03-09T10:00:00Z")) : std::nullopt;
        store->write([&](sql::Handle& h) {
            RowCoding::update(h, t);
            RowCoding::update(h, d);
        });
        told();
        const std::shared_ptr<const PlainListWhole> after = wholeNow(c.grouping);
        ASSERT_TRUE(after && after->contents);
        std::size_t shared = 0;
        for (const PlainListWhole::Content& content : *after->contents) {
            EXPECT_EQ(content->task, *store->fetch<TaskRecord>(content->task.id)) << "each as stored now";
            const PlainListWhole::Content* was = before->contentOf(content->task.id);
            // Compares the pointers, not what they point to: a content made anew with equal values
            // does not count as shared.
            const bool same = was && *was == content;
            shared += same ? 1 : 0;
            if (content->task.id == renamed.id || content->task.id == completed.id) {
                EXPECT_FALSE(same) << qPrintable(content->task.id);
            }
        }
        // A loose bound: just two to-dos were written, so nearly all the contents should be the
        // same ones.
        EXPECT_GT(shared, after->contents->size() / 2) << "the to-dos left alone are shared";
    }
}

// Read again beside the whole held before, a whole is the one read from
// nothing: a content is taken from before only where its record, its day
// and its section are the same, and then wherever they are. Done to-dos
// are in no section.
TEST_F(PlainListReaderTest, AWholeReadAgainTakesOnlyTheContentsThatStillHoldFromTheOneBefore)
{
    fill(200);
    const QString ann = QStringLiteral("u-ann");
    std::vector<TaskRecord> tasks = shownNow().open;
    store->write([&](sql::Handle& h) {
        RowCoding::insert(h, makeUser(ann));
        // Every third open to-do goes to Ann, among them the ones at 3 and 6 picked below. The
        // local copies change along with the rows, so writing them again later keeps her as their
        // assignee.
        for (std::size_t i = 0; i < tasks.size(); i += 3) {
            tasks[i].assigneeID = ann;
            RowCoding::update(h, tasks[i]);
        }
    });
    told();
    // Both given to Ann.
    const TaskRecord renamed = tasks[3];
    const TaskRecord unassigned = tasks[6];
    // Wraps a write so that the store has told its commit before the next whole is asked for.
    const auto change = [&](const std::function<void(sql::Handle&)>& write) {
        return [this, write] {
            store->write(write);
            told();
        };
    };
    struct Case {
        const char* what;
        Grouping first;
        Grouping second;
        QString secondDay;
        std::function<void()> meanwhile;
        // Whether a to-do's content is made anew rather than taken.
        std::function<bool(const TaskRecord&)> made;
    };
    const auto all = [](const TaskRecord&) { return true; };
    // Expected wherever the sections alone change: done to-dos are in none, so their contents
    // still hold.
    const auto open = [](const TaskRecord& t) { return !t.completed; };
    // A content carries its day, so another day makes all of them anew. Renaming Ann makes none:
    // the section's title changes, but the to-dos' records and the section they belong to stay the
    // same. The cases share one store, and each works on what the earlier ones have written.
    const Case cases[] = {
        {"the next day", Grouping::ungrouped, Grouping::ungrouped, QStringLiteral("2024-03-10"), [] {}, all},
        {"in sections, from none", Grouping::ungrouped, Grouping::person, kToday, [] {}, open},
        {"in other sections", Grouping::person, Grouping::agent, kToday, [] {}, open},
        {"one renamed, one unassigned", Grouping::person, Grouping::person, kToday,
            change([&](sql::Handle& h) {
                TaskRecord t = renamed;
                t.title = QStringLiteral("renamed #home");
                RowCoding::update(h, t);
                t = unassigned;
                t.assigneeID = std::nullopt;
                RowCoding::update(h, t);
            }),
            [&](const TaskRecord& t) { return t.id == renamed.id || t.id == unassigned.id; }},
        {"their assignee renamed", Grouping::person, Grouping::person, kToday,
            change([&](sql::Handle& h) {
                UserRecord user = makeUser(ann);
                user.name = QStringLiteral("Ann Renamed");
                RowCoding::update(h, user);
            }),
            [](const TaskRecord&) { return false; }},
    };
    // Id, title and row count of each section; a whole without sections gives an empty list.
    const auto sectionsOf = [](const PlainListWhole& whole) {
        QStringList sections;
        for (const PlainListWhole::Section& section : whole.sections.value_or(std::vector<PlainListWhole::Section>())) {
            sections << QStringLiteral("[%1 %2 %3]").arg(section.id, section.title).arg(section.rows);
        }
        return sections;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each case holds no whole yet, so the first read starts from nothing and
        // the second is given the first.
        PlainListReader reader(store, longFrom, PlainListReader::readApart);
        const auto wholeNow = [&](Grouping grouping, const QString& day) -> std::shared_ptr<const PlainListWhole> {
            EXPECT_TRUE(reader.whole(listID, ItemFilter::all(), sort(), day, grouping));
            settle();
            return reader.whole(listID, ItemFilter::all(), sort(), day, grouping).value_or(nullptr);
        };
        const std::shared_ptr<const PlainListWhole> before = wholeNow(c.first, kToday);
        ASSERT_TRUE(before && before->contents);
        c.meanwhile();
        const std::shared_ptr<const PlainListWhole> after = wholeNow(c.second, c.secondDay);
        ASSERT_TRUE(after && after->contents);
        // Null for the whole before, so no content can be taken and each is made from the store.
        // The null moment is enough because none of the cases groups by agent status.
        const PlainListWhole afresh
            = PlainListReader::readApart(*store, listID, ItemFilter::all(), c.secondDay, c.second, QDateTime(), nullptr);
        ASSERT_TRUE(afresh.contents);
        // Has to stop the test when the sizes differ, as the loop uses one index for both.
        ASSERT_EQ(after->contents->size(), afresh.contents->size());
        EXPECT_EQ(sectionsOf(*after), sectionsOf(afresh));
        for (std::size_t i = 0; i < after->contents->size(); ++i) {
            const PlainListWhole::Content& content = (*after->contents)[i];
            // Equal by value to the one made from nothing, whether it was taken or not.
            EXPECT_EQ(*content, *(*afresh.contents)[i]) << qPrintable(content->rowKey());
            const PlainListWhole::Content* was = before->contentOf(content->task.id);
            // Checked both ways: a content taken though it no longer holds fails, and so does one
            // made anew though it still did.
            EXPECT_EQ(was && *was == content, !c.made(content->task)) << qPrintable(content->rowKey());
        }
    }
}

TEST_F(PlainListReaderTest, AWholeInSectionsHoldsEachSectionsToDosInItsOrderThenTheDoneOnes)
{
    fill(200);
    // Some due, some assigned (one assignee no user names), some in both tags.
    store->write([&](sql::Handle& h) {
        RowCoding::insert(h, makeUser(QStringLiteral("u-ann")));
        const QString assignees[] = {QStringLiteral("u-ann"), me, QStringLiteral("u-ghost")};
        int i = 0;
        // The number 3 falls due on 2024-03-11 and goes to Ann; 4 has neither a day nor an
        // assignee; 5 goes to the unknown user and gets both tags. The different steps, 3, 4 and
        // 5, mix the traits, so each grouping has to-dos with and without them.
        for (TaskRecord t : Store::tasks(listID, h)) {
            t.dueDate = i % 3 == 0 ? std::optional(QStringLiteral("2024-03-%1").arg(8 + i % 5, 2, 10, QLatin1Char('0')))
                                   : std::nullopt;
            t.assigneeID = i % 4 == 0 ? std::nullopt : std::optional(assignees[i % 3]);
            if (i % 5 == 0) {
                t.title += QStringLiteral(" #home #work");
            }
            RowCoding::update(h, t);
            ++i;
        }
    });
    told();
    // Read after the write, so the records grouped below are those the whole will read.
    const app::SelectionContents::Shown now = shownNow();
    struct Case {
        Grouping grouping;
        // Whether some to-dos show in two sections.
        bool twice;
    };
    const Case cases[] = {{Grouping::tag, true}, {Grouping::date, false}, {Grouping::person, false}};
    for (const auto& [grouping, twice] : cases) {
        SCOPED_TRACE(qPrintable(grouping.rawValue()));
        QStringList expected;
        store->read([&](sql::Handle& h) {
            const std::optional<std::vector<Grouping::Section>> sections
                = grouping.sections(present::groupingItems(h, now.open), kToday);
            // The sections are worked out from the grouping itself. Each gives a heading with its
            // count, then a key for each row made of the section's id and the to-do's, which keeps
            // apart the two rows of a to-do shown twice.
            for (const Grouping::Section& section : *sections) {
                expected << QStringLiteral("[%1 %2 %3]").arg(section.id, section.title).arg(section.ids.size());
                for (const QString& id : section.ids) {
                    expected << section.id + u'/' + id;
                }
            }
        });
        // Done to-dos follow the last section under their bare ids.
        for (const TaskRecord& task : now.done) {
            expected << task.id;
        }
        const PlainListWhole whole
            = PlainListReader::readApart(*store, listID, ItemFilter::all(), kToday, grouping, QDateTime(), nullptr);
        ASSERT_TRUE(whole.contents && whole.sections);
        QStringList shown;
        // Runs on from section to section, since the contents are one flat run and a section tells
        // only how many rows are its own. With sections of 3 and 2 rows, contents 0 to 2 and 3 to
        // 4 are theirs, and the done ones start at 5.
        std::size_t at = 0;
        for (const PlainListWhole::Section& section : *whole.sections) {
            shown << QStringLiteral("[%1 %2 %3]").arg(section.id, section.title).arg(section.rows);
            // The second condition stops at the end of the contents, so counts that are too high
            // show up as a difference in the lists below.
            for (std::size_t row = 0; row < section.rows && at < whole.contents->size(); ++row, ++at) {
                shown << (*whole.contents)[at]->rowKey();
            }
        }
        for (; at < whole.contents->size(); ++at) {
            shown << (*whole.contents)[at]->rowKey();
        }
        EXPECT_EQ(shown, expected);
        // The records the whole itself read, by id, to compare each row's copy with.
        QHash<QString, const TaskRecord*> read;
        for (const std::vector<const TaskRecord*>* tasks : {&whole.tasks->open(), &whole.tasks->done()}) {
            for (const TaskRecord* task : *tasks) {
                read.insert(task->id, task);
            }
        }
        std::size_t rows = 0;
        for (const PlainListWhole::Content& content : *whole.contents) {
            const TaskRecord* stored = read.value(content->task.id);
            ASSERT_NE(stored, nullptr) << qPrintable(content->task.id);
            EXPECT_EQ(content->task, *stored) << "each row of its to-do as read";
            rows += content->section ? 1 : 0;
        }
        // Rows in a section outnumber the open to-dos only when some show more than once, as those
        // with both tags do.
        EXPECT_EQ(rows > now.open.size(), twice) << "to-dos in two sections show in both";
    }
}

TEST_F(PlainListReaderTest, AFailedReadShowsNoToDosAndNoCounts)
{
    // Long enough to be read apart; a short list would be left to the caller and the failing read
    // would not run.
    fill(200);
    PlainListReader reader(store, longFrom,
        [](const Store&, const QString&, const ItemFilter&, const QString&, Grouping, const QDateTime&,
            const PlainListWhole*) -> PlainListWhole {
            // Thrown on the worker, where it is caught and turned into an empty whole.
            throw TfError("the disk is gone");
        });
    EXPECT_EQ(ask(reader), nullptr);
    settle();
    const std::shared_ptr<const PlainListWhole> whole = ask(reader);
    // The failure is held as an answer: null here would mean the list still counts as being read.
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->openCount() == 0 && whole->doneCount() == 0);
    // The tally is absent, not zero, so a failed read can be told from a list that is empty.
    EXPECT_FALSE(whole->tally);
}
