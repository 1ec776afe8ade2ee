/*
 * Checks that adding many lines at once leaves a store as adding them one by one does. Each case
 * seeds two worlds alike, runs addItem() for each line in one and addItems() in the other, and
 * compares the text that state() makes of both stores. That text shows titles in place of task
 * ids, because the ids made for new items differ between the worlds. A count of commits shows that
 * the rows share one write, and the second test makes a line fail to see what is kept.
 */
#include "core/sync/SyncEngine.h"

#include "core/pages/PageBase.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/clock/Clock.h"
#include "testing/net/FakeTransport.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/TableRows.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace tf {
namespace {

using sql::Handle;
using testing::kBob;
using testing::kMe;
using testing::qs;

const QString kDropList = QStringLiteral("l1");
// Both sides get this same time, so dates worked out from it agree whenever the tests run.
const QDateTime kDropNow = QDateTime::fromString(QStringLiteral("2026-03-05T10:00:00Z"), Qt::ISODate);

// The position is the row's sort key, given by hand so that a case decides where completed and
// starred rows stand.
struct SeededToDo {
    const char* title;
    const char* position;
    bool starred = false;
    bool completed = false;
};

// One engine over its own store, seeded alike for each side of a comparison.
struct DropWorld {
    DropWorld(const Limits& limits, const std::vector<SeededToDo>& seeded, const QString& position, bool handSorted)
    {
        // The member initialisers below have run before this body, so the store, the server and
        // the clock already exist.
        engine = SyncEngine::create(store, server, kMe, clock, limits);
        store->write([&](Handle& h) {
            RowCoding::insert(h, testing::makeList(kDropList));
            // Bob gets a name here and a membership below, so that "@Bob" in a line has a member
            // to match.
            UserRecord bob = testing::makeUser(kBob);
            bob.name = qs("Bob");
            RowCoding::insert(h, testing::makeUser(kMe));
            RowCoding::insert(h, bob);
            RowCoding::insert(h, testing::makeMembership(qs("m-me"), kMe, kDropList));
            RowCoding::insert(h, testing::makeMembership(qs("m-bob"), kBob, kDropList));
            SettingRecord setting = testing::makeSetting(qs("s-position"), kMe);
            setting.key = qs("new_todo_position");
            setting.value = position;
            RowCoding::insert(h, setting);
            QStringList order;
            for (const SeededToDo& s : seeded) {
                TaskRecord task = testing::makeTask(qs("seed-") + qs(s.title), kDropList);
                task.title = qs(s.title);
                task.position = qs(s.position);
                task.starred = s.starred;
                task.completed = s.completed;
                RowCoding::insert(h, task);
                // Prepending reverses the seeded sequence: the mixed list's own order runs from
                // "Last" and "Plain" to "Starred one".
                order.prepend(task.id);
            }
            if (handSorted) {
                ListPreferenceRecord preference;
                preference.id = qs("pref");
                preference.revision = 5;
                preference.userID = kMe;
                preference.listID = kDropList;
                preference.sort = qs("manual");
                // Against the keys, so that the order shown is the user's own.
                preference.manualOrder = order;
                RowCoding::insert(h, preference);
            }
        });
    }

    // The list as its rows, keys included, in key order; the user's own
    // order; each item's page and reminder; the queue without the list
    // preference, whose generation counts its writes. Ids are named by titles.
    std::string state() const
    {
        // Filled before anything is printed, since the own order and the queue below look up
        // titles too.
        std::map<QString, QString> titles;
        QStringList out;
        for (const TaskRecord& t : store->tasks(kDropList))
            titles[t.id] = t.title;
        std::vector<TaskRecord> tasks = store->tasks(kDropList);
        // Sorting by key makes a row placed elsewhere show up as a moved line; the id only decides
        // between equal keys.
        std::sort(tasks.begin(), tasks.end(), [](const TaskRecord& a, const TaskRecord& b) {
            return std::tie(a.position, a.id) < std::tie(b.position, b.id);
        });
        for (const TaskRecord& t : tasks) {
            QString row = QStringLiteral("%1 %2 %3").arg(t.position, t.title, TaskRecord::rawValue(t.kind()));
            // Each optional part is printed only when set, so a field that one side alone has set
            // makes the two texts differ.
            row += t.starred ? qs(" starred") : QString();
            row += t.completed ? qs(" done") : QString();
            row += t.url ? qs(" ") + *t.url : QString();
            row += t.dueDate ? qs(" due ") + *t.dueDate : QString();
            row += t.recurrenceType ? qs(" every ") + *t.recurrenceType : QString();
            row += t.assigneeID ? qs(" for ") + *t.assigneeID : QString();
            if (const std::optional<PageRecord> page = store->read([&](Handle& h) { return Store::pageOfTask(t.id, h); })) {
                // A block without text still adds its separator, so the number of blocks is
                // compared as well.
                for (const PageBlock& block : PageBase::blocksOf(page->body))
                    row += qs(" | ") + block.text.value_or(QString());
            }
            if (const std::optional<ReminderRecord> reminder = store->reminder(t.id))
                row += qs(" at ") + reminder->remindAt;
            out.append(row);
        }
        if (const std::optional<ListPreferenceRecord> preference = store->preference(kDropList)) {
            QStringList order;
            // The count() test keeps the lookup from inserting an empty title for an unknown id,
            // which is shown as it is.
            for (const QString& id : preference->manualOrder)
                order.append(titles.count(id) ? titles[id] : id);
            out.append(qs("own order: ") + order.join(qs(", ")));
        }
        QStringList queue;
        for (const Store::Pending& p : store->allPending()) {
            if (p.type == EntityType::listPreference)
                continue;
            // An entry whose id is not that of a task in this list goes by its type, as a raw id
            // made by an add would differ between the two worlds.
            const QString of = titles.count(p.id) ? titles[p.id] : p.type.rawValue();
            queue.append(QStringLiteral("%1: %2 %3 %4")
                             .arg(of, p.type.rawValue(), PendingKinds::rawValue(p.kind), QString::number(p.generation)));
        }
        // Sorted so that the comparison covers what is queued and each entry's generation, but not
        // the sequence in which the store lists them.
        queue.sort();
        return (out + queue).join(QLatin1Char('\n')).toStdString();
    }

    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    // Declared before the engine and so destroyed after it, because edit contexts hold the clock
    // by reference.
    FakeClock clock;
    std::shared_ptr<FakeTransport> server = std::make_shared<FakeTransport>();
    std::shared_ptr<SyncEngine> engine;
};

class ItemEditsBatch : public ::testing::Test {
protected:
    // The default locale belongs to the whole process. It is pinned so that the machine's language
    // can't affect how a line such as "Stretch every day 9am" is read, and put back after each
    // test.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// By key the rows run a0V, a1, a2, a3, a4, a5, as "0" sorts before "1". One completed row thus
// stands above the starred pair and one right below it, so a new row at the top has to find its
// place among both.
const std::vector<SeededToDo> seededMixedList = {
    {"Starred one", "a1", true}, {"Done long ago", "a0V", false, true}, {"Starred two", "a2", true},
    {"Done lately", "a3", false, true}, {"Plain", "a4"}, {"Last", "a5"},
};

// The lines of a drop added at once, against the same lines added one by
// one to a store seeded alike: the same rows at the same keys, in the same
// order, the same queue, in one commit but for the steps after the rows.
TEST_F(ItemEditsBatch, ABatchStoresWhatTheSameAddsOneByOneStore)
{
    struct Case {
        const char* name;
        std::vector<SeededToDo> seeded;
        const char* position;
        bool handSorted;
        QuickAdd::Dates dates;
        QStringList lines;
        // Commits expected while addItems() runs: one for all the rows, plus those of the steps
        // after them.
        int commits;
    };
    const QStringList plain = {qs("Milk"), qs("Bread"), qs("Eggs"), qs("Butter")};
    // The lines differ in kind so that the batch's branches run: a web link, a page with text, a
    // mention, and a repeat with a time, which counts only when dates are read.
    const QStringList mixed = {qs("Milk"), qs("! Call the plumber"), qs("https://example.org/tiles"),
                               qs("page: Ideas; tiles in blue"), qs("Paint the fence @Bob"), qs("Bread !"),
                               qs("Stretch every day 9am")};
    // Plain lines take one commit. The mixed ones take a second for a step after the rows, and a
    // third when dates are read or when a hand-sorted list gets them at the top. Adding at the
    // bottom skips the placing step, so the last case stays at one.
    const std::vector<Case> cases = {
        {"an empty list, at the top", {}, "top", false, QuickAdd::Dates::tapped(), plain, 1},
        {"an empty list, at the bottom", {}, "bottom", false, QuickAdd::Dates::tapped(), plain, 1},
        {"open, starred and completed, at the top", seededMixedList, "top", false, QuickAdd::Dates::tapped(), mixed, 2},
        {"open, starred and completed, at the bottom", seededMixedList, "bottom", false, QuickAdd::Dates::tapped(), mixed,
         2},
        {"dates, repeats and reminders read", seededMixedList, "top", false, QuickAdd::Dates::read(), mixed, 3},
        {"a hand-sorted list", seededMixedList, "top", true, QuickAdd::Dates::tapped(), mixed, 3},
        {"a hand-sorted list, at the bottom", seededMixedList, "bottom", true, QuickAdd::Dates::tapped(), plain, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWorld single(Limits(), c.seeded, qs(c.position), c.handSorted);
        for (const QString& line : c.lines)
            single.engine->items().addItem(line, kDropList, kDropNow, c.dates, false, std::nullopt);

        DropWorld batch(Limits(), c.seeded, qs(c.position), c.handSorted);
        int commits = 0;
        std::vector<TaskRecord> added;
        {
            // The observer lives in a block of its own, after the seeding, so that only the
            // commits of the batch fall within its life.
            const StoreObserver observer = batch.store->observe([&] { ++commits; });
            added = batch.engine->items().addItems(c.lines, kDropList, kDropNow, c.dates, false, std::nullopt);
        }
        EXPECT_EQ(batch.state(), single.state());
        EXPECT_EQ(commits, c.commits);
        ASSERT_EQ(added.size(), static_cast<std::size_t>(c.lines.size()));
        // Fetched afresh, so an item returned as it was before a later step changed it would fail
        // here.
        for (const TaskRecord& task : added)
            EXPECT_EQ(batch.store->fetch<TaskRecord>(task.id), task) << "the items as stored at the end";
    }
}

// A batch that would pass the list's limit, and one whose write fails
// midway: the lines before stay as their own adds leave them, nothing of the
// failing line stays, no later line is tried, and its error is thrown.
TEST_F(ItemEditsBatch, TheFirstFailingLineEndsTheBatchWithTheLinesBeforeItStored)
{
    const QStringList lines = {qs("Milk"), qs("Paint the fence @Bob"), qs("Bread"), qs("Eggs"), qs("Butter")};
    Limits small;
    // Six seeded to-dos, completed ones included, plus three give a limit of 9. Milk, the fence
    // and Bread fit, and Eggs is the first line to find the list full.
    small.tasksPerList = static_cast<std::int64_t>(seededMixedList.size()) + 3;

    struct Case {
        const char* name;
        Limits limits;
        // Fails the write of the to-do with this title (its create goes
        // through, its assignment does not).
        std::optional<QString> failing;
        // How many lines, counted from the first, stay stored; the one-by-one side adds just
        // these.
        qsizetype kept;
        QString error;
    };
    // The "9" in the first message is the limit worked out above, so it has to change with the
    // seeded list. In the second case the failing line has index 1, which leaves one line kept.
    const Case cases[] = {
        {"past the limit", small, std::nullopt, 3, qs("This list is full (at most 9).")},
        {"a write that fails", Limits(), qs("Paint the fence"), 1, qs("disk full")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWorld single(c.limits, seededMixedList, qs("top"), false);
        // Adding no more than the kept lines makes equal states prove that neither the failing
        // line nor a later one left a row or a queued change.
        for (const QString& line : lines.mid(0, c.kept))
            single.engine->items().addItem(line, kDropList, kDropNow, QuickAdd::Dates::tapped(), false, std::nullopt);

        DropWorld batch(c.limits, seededMixedList, qs("top"), false);
        // The match is on the stored title, which no longer holds the mention. The first attempt
        // has made the rows of Milk and the fence when the update fails, so both must be undone
        // before Milk is written again alone.
        if (c.failing) {
            testing::failWritesWhere(*batch.store, qs("UPDATE"), qs("tasks"), qs("title"), *c.failing, qs("disk full"));
        }
        // Stays empty if nothing is thrown, and the check for the message then fails.
        QString thrown;
        try {
            batch.engine->items().addItems(lines, kDropList, kDropNow, QuickAdd::Dates::tapped(), false, std::nullopt);
        } catch (const std::exception& e) {
            thrown = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(thrown.contains(c.error)) << thrown.toStdString();
        EXPECT_EQ(batch.state(), single.state());
    }
    // Past the limit, the one-by-one adds stop where the batch stops.
    DropWorld single(small, seededMixedList, qs("top"), false);
    // Each line is tried despite earlier errors: Eggs and Butter both meet a full list, so the
    // count stays at 9. An exception other than EngineError would still fail the test.
    for (const QString& line : lines) {
        try {
            single.engine->items().addItem(line, kDropList, kDropNow, QuickAdd::Dates::tapped(), false, std::nullopt);
        } catch (const EngineError&) {
        }
    }
    EXPECT_EQ(single.store->tasks(kDropList).size(), seededMixedList.size() + 3);
}

} // namespace
} // namespace tf
