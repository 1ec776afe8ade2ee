/*
 * Checks that segments stay few when a store does the writing, and that single steps work off a
 * pile already there. The first test saves to-dos one per write and watches the segment count of
 * both indexes; the fixture after it builds the pile by writing to the file beneath the store, and
 * its tests open that file and call the step directly.
 */
#include "core/store/SearchMerge.h"

#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tf::testing {
namespace {

using sql::Handle;

// Every segment has its first leaf in the index's b-tree table.
std::int64_t indexSegments(Handle& h, const char* index = "search")
{
    // A segment of several leaves can have several rows in that table, hence the distinct.
    return *h.scalar(QStringLiteral("SELECT count(DISTINCT segid) FROM %1_idx").arg(QLatin1String(index)))->integer();
}

std::int64_t entriesMatching(Handle& h, const QString& word)
{
    return *h.scalar(QStringLiteral("SELECT count(*) FROM search WHERE search MATCH ?"), {word})->integer();
}

TaskRecord errand(int n)
{
    TaskRecord task = makeTask(QStringLiteral("t%1").arg(n), QStringLiteral("l1"));
    // The tag puts an entry into title_tags too, so one save adds to both indexes.
    task.title = QStringLiteral("errand number %1 #chores").arg(n);
    return task;
}

TEST(SearchMergeTest, WritesOfOneEntryEachKeepTheIndexToAFewSegments)
{
    using Write = std::function<void(Store&, const TaskRecord&)>;
    struct Case {
        const char* what;
        Write write;
    };
    // Each way of writing to the store has to end with the merge steps; one that skipped them
    // would leave about a segment per write, 150 in all.
    const Case cases[] = {
        {"the user's own", [](Store& s, const TaskRecord& t) { s.write([&](Handle& h) { Store::saveRow(t, h); }); }},
        {"from the server",
         [](Store& s, const TaskRecord& t) { s.writeFromServer([&](Handle& h) { Store::saveRow(t, h); }); }},
        {"from the server, with the queue's state",
         [](Store& s, const TaskRecord& t) { s.writeFromServerThenFlush([&](Handle& h) { Store::saveRow(t, h); }); }},
    };
    constexpr int writes = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store(std::nullopt);
        std::int64_t most = 0;
        std::int64_t mostOfTags = 0;
        for (int n = 0; n < writes; ++n) {
            c.write(store, errand(n));
            // Measured after each write and not just at the end, as a pile merged late would
            // otherwise go unnoticed.
            most = std::max(most, store.read([](Handle& h) { return indexSegments(h); }));
            mostOfTags = std::max(mostOfTags, store.read([](Handle& h) { return indexSegments(h, "title_tags"); }));
        }
        // Left to pile up they would reach the 64 at which a level merges at once.
        EXPECT_LE(most, 8);
        EXPECT_LE(mostOfTags, 8);
        store.read([&](Handle& h) {
            EXPECT_EQ(entriesMatching(h, QStringLiteral("errand")), writes);
            // The inner double quotes make the tag an FTS5 string; a bare # is a syntax error in a
            // match expression.
            EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM title_tags WHERE title_tags MATCH '\"#chores\"'"))
                           ->integer(),
                      writes);
        });
    }
}

// An index of many segments of several pages each, as another program's
// writes would leave it: each statement added one segment, and no write
// of a store merged them.
class PiledUpIndex : public ::testing::Test {
public:
    static constexpr int piled = 30;
    static constexpr int rowsEach = 1000;

    void SetUp() override
    {
        { Store made(path()); }
        // The store in the block above has laid down the schema and is closed by now. Writing
        // through the plain database passes by the steps that end a store's write.
        sql::Database raw(path());
        for (int s = 0; s < piled; ++s) {
            raw.write([&](Handle& h) {
                // With s = 3 the ids run from s3-0 to s3-999 and the titles from lot3 word0 to
                // lot3 word999: the recursion goes on while i is below the bound, so the bound is
                // one less than the rows.
                h.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                         "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                         "SELECT 's' || ? || '-' || i, 1, 'l1', 'lot' || ? || ' word' || i, 'a0', 0, 0 "
                                         "FROM n"),
                          {rowsEach - 1, s, s});
            });
        }
    }

    QString path() const { return dir.filePath(QStringLiteral("store.sqlite")); }

    QTemporaryDir dir;
};

TEST_F(PiledUpIndex, AStepMergesAFewPagesAndLeavesTheRestForLaterSteps)
{
    Store store(path());
    store.write([](Handle& h) {
        ASSERT_EQ(indexSegments(h), piled);
        const auto pages = [&] { return *h.scalar(QStringLiteral("SELECT count(*) FROM search_data"))->integer(); };
        const std::int64_t before = pages();
        EXPECT_TRUE(SearchMerge::step(h));
        // The merged output so far is new pages beside its inputs, which
        // stay until their whole level is merged.
        EXPECT_GT(pages(), before);
        EXPECT_LE(pages() - before, 2 * SearchMerge::pagesPerStep);
        // The unfinished output counts as a segment of its own beside its 30 inputs.
        EXPECT_EQ(indexSegments(h), piled + 1);
    });
}

TEST_F(PiledUpIndex, StepsEndOnceNoLevelIsDueAndEveryEntryIsStillFound)
{
    Store store(path());
    const int steps = store.write([](Handle& h) {
        int n = 0;
        // The cap ends the loop should a step keep reporting work; the check below on the count
        // then fails instead of the test hanging.
        while (n < 10000 && SearchMerge::step(h))
            ++n;
        return n;
    });
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, 10000);
    store.read([](Handle& h) {
        EXPECT_LT(indexSegments(h), 4);
        EXPECT_EQ(entriesMatching(h, QStringLiteral("lot*")), piled * rowsEach);
        // Words match whole, so word7 finds one row in each of the 30 batches and not word70,
        // while lot3 finds the 1000 rows of a single batch.
        EXPECT_EQ(entriesMatching(h, QStringLiteral("word7")), piled);
        EXPECT_EQ(entriesMatching(h, QStringLiteral("lot3")), rowsEach);
    });
}

} // namespace
} // namespace tf::testing
