// One list's walk against a fake account: which children are fetched, the
// per-kind fallback, and what a failure leaves.

#include "testing/sync/FakeAccount.h"
#include "testing/sync/LocalEditFixture.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tf {
namespace {

using namespace tf::testing;

// Walks single lists through the engine and checks which children are asked for, which rows the
// save writes or drops, and what is left after a failure. Most tests fill the fake account and the
// local store, run the walk to its end and compare requests, log lines and stored revisions.
// Others step into the middle of it: they hold a reply, write to the store during a fetch, turn
// the event loop between two writes, or call the revision parser and the drop of unlisted children
// directly. Unless a test puts L1 into the store itself, a missing L1 row afterwards means that
// the walk saved nothing.
class SyncEngineWalkList : public FakeAccountFixture {
protected:
    ListRecord list = makeList(qs("L1"), 7);

    void walkList() { blockOn(engine->walkList(list)); }

    // The ids of every "/tasks" fetch, sorted, one entry per request.
    std::vector<QStringList> taskFetches() const
    {
        // Ids are sorted within a request only; the requests keep their order, so batch sizes can
        // be compared one by one. Each body must carry an array of texts under "ids", as the
        // dereferences do not check for it.
        std::vector<QStringList> fetches;
        for (const JSONValue& body : bodies(qs("/tasks"))) {
            QStringList ids;
            for (const JSONValue& id : *body["ids"]->arrayValue())
                ids.append(*id.stringValue());
            ids.sort();
            fetches.push_back(ids);
        }
        return fetches;
    }
};

TEST_F(SyncEngineWalkList, RevisionListsSkipWhatIsMalformedAndKeepTheFirstOfAnId)
{
    const auto entry = [](JSONValue id, JSONValue revision) {
        return JSONValue::object({{"id", std::move(id)}, {"revision", std::move(revision)}});
    };
    // Fractions are cut towards zero, so 7.9 gives 7 and -2.5 gives -2. The second "a" with 9 is
    // ignored because emplace keeps the first. A numeric id, a text revision, a bare text, a
    // missing revision, 1e300 and infinity are each skipped without ending the read, while
    // 9007199254740992 is 2 to the power of 53 and passes through a double exactly.
    const JSONValue listed = JSONValue::array({
        entry(qs("a"), 7.9),
        entry(qs("b"), -2.5),
        entry(1, 3),
        entry(qs("c"), qs("4")),
        JSONValue(qs("d")),
        JSONValue::object({{"id", "e"}}),
        entry(qs("a"), 9),
        entry(qs("f"), 1e300),
        entry(qs("g"), std::numeric_limits<double>::infinity()),
        entry(qs("h"), 9007199254740992.0),
    });
    const std::map<QString, std::int64_t> expected = {{qs("a"), 7}, {qs("b"), -2}, {qs("h"), 9007199254740992}};
    EXPECT_EQ(SyncEngine::revisionList(listed), expected);
    // A value that is not an array reads as an empty listing, the same as no value.
    EXPECT_TRUE(SyncEngine::revisionList(JSONValue::object({})).empty());
    EXPECT_TRUE(SyncEngine::revisionList(std::nullopt).empty());
}

TEST_F(SyncEngineWalkList, OnlyChildrenWithoutAQueuedChangeWhoseStoredRevisionDiffersAreFetched)
{
    struct Case {
        const char* id;
        std::optional<std::int64_t> local;
        bool queued;
        bool fetched;
        std::int64_t after;
    };
    // The fetch goes by difference, not by age: t-ahead holds 8 against the server's 5 and is
    // fetched, yet the save keeps the newer 8. The queued t-queued differs too but is left out of
    // the fetch and stays at 3.
    const Case cases[] = {
        {"t-equal", 5, false, false, 5},
        {"t-stale", -1, false, true, 5},
        {"t-new", std::nullopt, false, true, 5},
        {"t-ahead", 8, false, true, 8},
        {"t-queued", 3, true, false, 3},
    };
    QStringList expected;
    for (const Case& c : cases) {
        account.put(makeTask(qs(c.id), qs("L1"), 5));
        if (c.local)
            put(makeTask(qs(c.id), qs("L1"), *c.local));
        if (c.queued)
            seedPending(EntityType::task, qs(c.id), PendingKind::update);
        if (c.fetched)
            expected.append(qs(c.id));
    }
    // Gone from the server: deleted unless a change of it is queued.
    put(makeTask(qs("t-dropped"), qs("L1")));
    put(makeTask(qs("t-dropped-queued"), qs("L1")));
    seedPending(EntityType::task, qs("t-dropped-queued"), PendingKind::update);

    walkList();
    // The cases are not in id order, while taskFetches sorts the ids of each request.
    expected.sort();
    EXPECT_EQ(taskFetches(), std::vector<QStringList>{expected});
    for (const Case& c : cases)
        EXPECT_EQ(revision(EntityType::task, qs(c.id)), c.after) << c.id;
    EXPECT_EQ(revision(EntityType::task, qs("t-dropped")), std::nullopt);
    EXPECT_EQ(revision(EntityType::task, qs("t-dropped-queued")), 5);
    // The first number counts the server's listing, so the two local to-dos it lacks are not in
    // the 5; the second counts t-stale, t-new and t-ahead.
    EXPECT_EQ(lines, QStringList{qs("walk: list \"List L1\" r7: 5 to-dos, 3 fetched")});
    EXPECT_EQ(revision(EntityType::list, qs("L1")), 7);
}

TEST_F(SyncEngineWalkList, AnEmptyListMakesOneRequestAndFetchesNothing)
{
    walkList();
    // The combined reply carries both revisions and members, and a kind with nothing stale sends
    // no fetch, so one request is the whole walk.
    EXPECT_EQ(paths(*server), QStringList{qs("/lists/L1/children")});
    EXPECT_EQ(lines, QStringList{qs("walk: list \"List L1\" r7: 0 to-dos, 0 fetched")});
}

TEST_F(SyncEngineWalkList, ManyChangedChildrenAreFetchedInBatchesOfAHundred)
{
    for (int i = 0; i < 250; ++i)
        account.put(makeTask(qs("t%1").arg(i, 3, 10, QLatin1Char('0')), qs("L1"), 1));
    walkList();
    std::vector<qsizetype> sizes;
    for (const QStringList& fetch : taskFetches())
        sizes.push_back(fetch.size());
    EXPECT_EQ(sizes, (std::vector<qsizetype>{100, 100, 50}));
    EXPECT_EQ(ids(qs("tasks")).size(), 250);
}

// A long listing is compared with the store beside the window's thread: it
// must fetch and keep just what a short one would.
TEST_F(SyncEngineWalkList, ALongListingFetchesWhatAShortOneWould)
{
    enum class Local { equal, stale, queued, absent };
    const auto localOf = [](int i) { return static_cast<Local>(i % 4); };
    QStringList expected;
    // 600 entries exceed the 512 from which a listing is compared on the work pool. The four local
    // states take turns, 150 to-dos each, and stale and absent ones together make the 300 fetched.
    for (int i = 0; i < 600; ++i) {
        // Padding to three digits, as in t007, makes text order equal number order, so expected is
        // already sorted as it is built.
        const QString id = qs("t%1").arg(i, 3, 10, QLatin1Char('0'));
        account.put(makeTask(id, qs("L1"), 5));
        switch (localOf(i)) {
        case Local::equal:
            put(makeTask(id, qs("L1"), 5));
            break;
        case Local::stale:
            put(makeTask(id, qs("L1"), 2));
            expected.append(id);
            break;
        case Local::queued:
            put(makeTask(id, qs("L1"), 3));
            seedPending(EntityType::task, id, PendingKind::update);
            break;
        case Local::absent:
            expected.append(id);
            break;
        }
    }
    put(makeTask(qs("t-dropped"), qs("L1")));

    walkList();
    QStringList fetched;
    for (const QStringList& fetch : taskFetches())
        fetched.append(fetch);
    fetched.sort();
    EXPECT_EQ(fetched, expected);
    // Steps of 97 give 0, 97, 194, 291 and so on, whose remainders by 4 are 0, 1, 2 and 3, so each
    // local state is sampled at least once.
    for (int i = 0; i < 600; i += 97) {
        const QString id = qs("t%1").arg(i, 3, 10, QLatin1Char('0'));
        const std::int64_t after = localOf(i) == Local::queued ? 3 : 5;
        EXPECT_EQ(revision(EntityType::task, id), after) << id.toStdString();
    }
    EXPECT_EQ(revision(EntityType::task, qs("t-dropped")), std::nullopt);
    EXPECT_EQ(lines, QStringList{qs("walk: list \"List L1\" r7: 600 to-dos, 300 fetched")});
}

// Between the comparison and the save the walk waits for the fetch; to-dos
// the store takes meanwhile are dropped or kept as the listing says.
TEST_F(SyncEngineWalkList, ToDosWrittenBeforeTheSaveAreDroppedAsTheListingSays)
{
    for (int i = 0; i < 600; ++i) {
        const QString id = qs("t%1").arg(i, 3, 10, QLatin1Char('0'));
        account.put(makeTask(id, qs("L1"), 5));
        // Even to-dos are stale and odd ones equal, so the walk has to send "/tasks" requests, and
        // those are the moment at which the fallback below writes.
        put(makeTask(id, qs("L1"), i % 2 ? 5 : 2));
    }
    put(makeTask(qs("t-dropped"), qs("L1")));
    put(makeTask(qs("t-moving"), qs("L1")));
    // The account's own answerer is taken before the fallback is replaced, and it still makes the
    // reply. The write comes ahead of that reply: after the comparison has read the unlisted
    // children, but before the save. It repeats with each batch, which changes nothing further
    // since the same revisions are not newer.
    server->fallback = [this, answer = account.answerer()](const FakeTransport::Request& request) {
        if (request.path == qs("/tasks")) {
            store->write([](sql::Handle& h) {
                Store::saveIfNewer(makeTask(qs("t-arrived"), qs("L1"), 5), h);
                Store::saveIfNewer(makeTask(qs("t-moving"), qs("L2"), 9), h);
            });
        }
        return answer(request);
    };

    walkList();
    EXPECT_EQ(revision(EntityType::task, qs("t-dropped")), std::nullopt);
    // t-arrived was not there when the comparison read the list, and t-moving was there but has
    // left for L2 since. Dropping by the earlier read alone would keep the first and delete the
    // second.
    EXPECT_EQ(revision(EntityType::task, qs("t-arrived")), std::nullopt);
    EXPECT_EQ(revision(EntityType::task, qs("t-moving")), 9);
    EXPECT_EQ(revision(EntityType::task, qs("t000")), 5);
}

// A long listing's unlisted children are read beside the window's thread;
// the save drops them without reading the list again only while nothing
// has written the kind's rows or the queue since, and otherwise drops what
// a fresh read finds.
TEST_F(SyncEngineWalkList, ADropOfUnlistedChildrenReadEarlierMatchesAFreshOne)
{
    struct Case {
        const char* name;
        std::function<void(sql::Handle&)> meanwhile;
        QStringList kept;
    };
    const QStringList all{qs("t-gone"), qs("t-listed"), qs("t-moving"), qs("t-queued")};
    const Case cases[] = {
        {"nothing written", [](sql::Handle&) {}, {qs("t-listed"), qs("t-queued")}},
        {"another table written",
         [](sql::Handle& h) { Store::saveListIfNewer(makeList(qs("L9"), 3), h); },
         {qs("t-listed"), qs("t-queued")}},
        {"a to-do arrives", [](sql::Handle& h) { Store::saveIfNewer(makeTask(qs("t-arrived"), qs("L1"), 5), h); },
         {qs("t-listed"), qs("t-queued")}},
        {"one arrives as another leaves",
         [](sql::Handle& h) {
             // One to-do enters L1 as another leaves it, so the list holds four rows before and
             // after. The number of rows in the list could not reveal this change.
             Store::saveIfNewer(makeTask(qs("t-arrived"), qs("L1"), 5), h);
             Store::saveIfNewer(makeTask(qs("t-moving"), qs("L2"), 9), h);
         },
         {qs("t-listed"), qs("t-moving"), qs("t-queued")}},
        {"a change is queued", [](sql::Handle& h) { Store::upsertPending(EntityType::task, qs("t-gone"), PendingKind::update, h); },
         {qs("t-gone"), qs("t-listed"), qs("t-queued")}},
    };
    for (const Case& c : cases) {
        startOver();
        for (const QString& id : all)
            put(makeTask(id, qs("L1"), 2));
        seedPending(EntityType::task, qs("t-queued"), PendingKind::update);
        SyncEngine::Children<TaskRecord> children;
        // The server lists t-listed alone. Of the other three only t-queued has a queued change,
        // so with nothing written in between t-gone and t-moving are dropped.
        children.serverRevisions = {{qs("t-listed"), 2}};
        children.unlisted = store->read([&](sql::Handle& h) {
            return Store::unlistedChildren(EntityType::task, qs("L1"), children.serverRevisions, h);
        });
        // This write stands where a walk would be waiting for its fetch: after the early read and
        // before the drop, each in a separate call on the store.
        store->write([&](sql::Handle& h) { c.meanwhile(h); });
        store->write([&](sql::Handle& h) { Store::dropUnlistedChildren(children, qs("L1"), h); });
        QStringList kept;
        // t-arrived is looked up as well, so a to-do that came in meanwhile and was wrongly kept
        // would show up in the comparison.
        for (const QString& id : all + QStringList{qs("t-arrived")}) {
            if (revision(EntityType::task, id))
                kept.append(id);
        }
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

// While the counts stand the earlier read is taken as it is: the list is
// not read again.
TEST_F(SyncEngineWalkList, AnEarlierReadOfUnlistedChildrenIsTakenWhileNothingWasWritten)
{
    put(makeTask(qs("t-a"), qs("L1"), 2));
    put(makeTask(qs("t-b"), qs("L1"), 2));
    SyncEngine::Children<TaskRecord> children;
    children.unlisted = store->read([&](sql::Handle& h) {
        UnlistedChildren read = Store::unlistedChildren(EntityType::task, qs("L1"), {}, h);
        // The early read is altered by hand to leave out t-b. A fresh read would find t-b unlisted
        // and drop it, so its survival shows that the early one was used.
        read.ids.removeAll(qs("t-b"));
        return read;
    });
    store->write([&](sql::Handle& h) { Store::dropUnlistedChildren(children, qs("L1"), h); });
    EXPECT_EQ(revision(EntityType::task, qs("t-a")), std::nullopt);
    EXPECT_EQ(revision(EntityType::task, qs("t-b")), 2);
}

// A long list saved over many writes, the event loop turning between two,
// ends as the same store as one saved in a single write; an edit of the
// user's or a newer server copy landing between two writes is kept just as
// if it had come before the walk.
TEST_F(SyncEngineWalkList, AListSavedInSlicesEndsAsTheSameStoreAsOneSavedAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(SyncEngine&, Store&, const QString&)> between;
    };
    const Case cases[] = {
        {"nothing between", [](SyncEngine&, Store&, const QString&) {}},
        {"a local edit",
         [](SyncEngine& e, Store&, const QString& id) {
             e.tasks().updateTask(id, [](TaskRecord& t) { t.title = qs("edited here"); });
         }},
        {"a newer server copy",
         [](SyncEngine&, Store& s, const QString& id) {
             s.writeFromServer([&](sql::Handle& h) { Store::saveIfNewer(makeTask(id, qs("L1"), 9), h); });
         }},
    };
    const auto idOf = [](int i) { return qs("t%1").arg(i, 3, 10, QLatin1Char('0')); };
    // The account is filled once for all runs; seed puts back only the local rows after each
    // startOver.
    for (int i = 0; i < 600; ++i)
        account.put(makeTask(idOf(i), qs("L1"), 5));
    // Half stale here, half new; one the server lacks, one with a change queued.
    const auto seed = [&] {
        put(makeList(qs("L1"), 6));
        put(makeMembership(qs("m-me"), kMe, qs("L1")));
        for (int i = 0; i < 600; i += 2)
            put(makeTask(idOf(i), qs("L1"), 2));
        put(makeTask(qs("t-dropped"), qs("L1")));
        put(makeTask(qs("t-queued"), qs("L1"), 3));
        seedPending(EntityType::task, qs("t-queued"), PendingKind::update);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        seed();
        // The later run has the same hour but 100000 in place of 40, so the first number is what
        // sets the two runs apart.
        engine->setListWriteLimits({40, std::chrono::hours(1)});
        // The loop turns until the third write with to-dos is told.
        int writes = 0;
        QEventLoop loop;
        // The subscription stays in scope until the case ends, so writes goes on counting after
        // the loop has quit. The equality with 3 makes it quit once and not again at later writes.
        const Subscription counting = store->onChange([&](const StoreChange& change) {
            if (change.ids.contains(EntityType::task) && ++writes == 3)
                loop.quit();
        });
        QCoro::Task<void> walking = engine->walkList(list);
        // Keeps the test from hanging if the third write never comes; the check of writes after
        // the loop then fails.
        QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_EQ(writes, 3);
        // If the walk were already done, the step in between would come after the save and test
        // nothing.
        ASSERT_FALSE(walking.isReady());
        // A stale to-do the writes so far have not reached.
        QString late;
        // Only even to-dos were seeded, at 2, and a saved one reads 5, so the highest even id
        // still at 2 has yet to be written. The second run uses the same id, which makes the two
        // stores comparable.
        for (int i = 598; i >= 0 && late.isEmpty(); i -= 2) {
            if (revision(EntityType::task, idOf(i)) == 2)
                late = idOf(i);
        }
        ASSERT_FALSE(late.isEmpty());
        c.between(*engine, *store, late);
        blockOn(std::move(walking));
        // Guards the comparison below: had the save fitted into a few writes, equal stores would
        // say little about slicing.
        EXPECT_GT(writes, 10);
        const QString sliced = everything(*store);

        startOver();
        seed();
        engine->setListWriteLimits({100000, std::chrono::hours(1)});
        // Here the step comes before the walk begins, which is the order that the sliced run has
        // to match.
        c.between(*engine, *store, late);
        walkList();
        EXPECT_EQ(sliced, everything(*store));
        EXPECT_EQ(revision(EntityType::task, qs("t-dropped")), std::nullopt);
    }
}

TEST_F(SyncEngineWalkList, WithoutTheCombinedRouteTheWalkGoesOnPerKindAndNeverAsksAgain)
{
    account.combinedRoute = false;
    account.put(makeTask(qs("t1"), qs("L1"), 2));
    account.put(makeMembership(qs("m-bob"), kBob, qs("L1")));
    walkList();
    EXPECT_FALSE(engine->listChildrenInOne());
    // One refused combined request, eight revision requests, one for the members and one fetch for
    // t1. They are compared as sets because the order in which the kinds are asked is not part of
    // this test.
    const QStringList expected = {
        qs("/lists/L1/children"),    qs("/tasks/revisions"), qs("/notes/revisions"),
        qs("/comments/revisions"),   qs("/files/revisions"), qs("/subtasks/revisions"),
        qs("/item_links/revisions"), qs("/links/revisions"), qs("/pages/revisions"),
        qs("/list_memberships"),     qs("/tasks"),
    };
    const QStringList made = paths(*server);
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(bodies(qs("/tasks/revisions"))[0], JSONValue::object({{"list_id", "L1"}}));
    EXPECT_EQ(ids(qs("tasks")), QStringList{qs("t1")});
    EXPECT_EQ(ids(qs("list_memberships")), QStringList{qs("m-bob")});

    server->requests.clear();
    list = makeList(qs("L2"), 3);
    walkList();
    // The engine remembers the missing route, not the list it was met on, so L2 goes straight to
    // the requests per kind.
    EXPECT_EQ(sent(qs("/lists/L2/children")), 0);
    EXPECT_EQ(sent(qs("/tasks/revisions")), 1);
}

TEST_F(SyncEngineWalkList, AFailedCombinedRequestFailsTheListWalkAndWritesNothing)
{
    struct Case {
        std::int64_t status;
        const char* code;
    };
    // The fallback needs both status 404 and the code "no_route". Each case misses one of the two,
    // so the error is thrown on and the engine still tries the combined route for later lists.
    const Case cases[] = {{404, "not_found"}, {404, ""}, {500, "no_route"}};
    for (const Case& c : cases) {
        startOver();
        put(makeTask(qs("t-old"), qs("L1")));
        account.failWith(qs("/lists/L1/children"), c.status, c.code);
        EXPECT_ANY_THROW(walkList()) << c.status << c.code;
        EXPECT_TRUE(engine->listChildrenInOne());
        EXPECT_EQ(ids(qs("tasks")), QStringList{qs("t-old")});
        EXPECT_EQ(revision(EntityType::list, qs("L1")), std::nullopt);
    }
}

TEST_F(SyncEngineWalkList, AFailingKindWaitsForTheOthersAndWritesNothing)
{
    account.put(makeTask(qs("t1"), qs("L1"), 2));
    account.combinedRoute = false;
    // The notes fail while the tasks' reply is held back, so the walk must stay open with a
    // failure already in it.
    server->hold(qs("GET"), qs("/tasks/revisions"));
    account.failWith(qs("/notes/revisions"), 503);
    QCoro::Task<void> walking = engine->walkList(list);
    ASSERT_EQ(server->heldCount(), 1u);
    // The other kinds were all asked before the failure is met.
    EXPECT_EQ(sent(qs("/pages/revisions")), 1);
    EXPECT_EQ(sent(qs("/list_memberships")), 1);
    server->held(0).resolve(account.answer(server->held(0).request));
    EXPECT_ANY_THROW(blockOn(std::move(walking)));
    // The tasks go on to their own fetch after the notes have failed. What they bring is still not
    // stored, because a walk is handed to the saver only once all nine children have succeeded.
    EXPECT_EQ(sent(qs("/tasks")), 1);
    EXPECT_TRUE(ids(qs("tasks")).isEmpty());
    EXPECT_EQ(revision(EntityType::list, qs("L1")), std::nullopt);
}

TEST_F(SyncEngineWalkList, MissingMembersOfTheCombinedReplyEmptyTheList)
{
    struct Case {
        JSONValue reply;
        bool tasksKept;
        bool membersKept;
    };
    const JSONValue noTasks = JSONValue::object({{"tasks", JSONValue::array({})}});
    // Without "revisions" every kind counts as listed empty, so t-old is dropped while the named
    // member stays. In the second reply t-old is listed at its stored revision 5 and kept, but
    // without "members" m-bob goes. In the third the tasks are an empty array and the members a
    // text, which yields no memberships, so both go.
    const Case cases[] = {
        {JSONValue::object({{"members", JSONValue::array({wire(makeMembership(qs("m-bob"), kBob, qs("L1")))})}}),
         false, true},
        {JSONValue::object({{"revisions", JSONValue::object({{"tasks", JSONValue::array({JSONValue::object(
                                                                 {{"id", "t-old"}, {"revision", 5}})})}})}}),
         true, false},
        {JSONValue::object({{"revisions", noTasks}, {"members", JSONValue(qs("x"))}}), false, false},
    };
    for (const Case& c : cases) {
        startOver();
        server->requests.clear();
        put(makeTask(qs("t-old"), qs("L1")));
        put(makeMembership(qs("m-bob"), kBob, qs("L1")));
        put(makeMembership(qs("m-me"), kMe, qs("L1")));
        server->answer(qs("GET"), qs("/lists/L1/children"), c.reply);
        walkList();
        EXPECT_EQ(ids(qs("tasks")).contains(qs("t-old")), c.tasksKept);
        EXPECT_EQ(ids(qs("list_memberships")).contains(qs("m-bob")), c.membersKept);
        // The user's own membership is in none of the replies and still stays, as the listing
        // rules only other people's.
        EXPECT_TRUE(ids(qs("list_memberships")).contains(qs("m-me")));
    }
}

} // namespace
} // namespace tf
