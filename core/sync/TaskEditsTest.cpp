/*
 * Drives single list and to-do edits against a local store and checks what each leaves in the
 * rows, the queue, the bases and the undo entries. Rows are mostly seeded directly, which queues
 * nothing, so the pending count reflects only the edits under test. Refused edits are checked by
 * comparing a text snapshot of the store from before and after. Tests that loop over cases mostly
 * start the store over for each one, because expected queue numbers and keys depend on what came
 * before.
 */
#include "core/sync/TaskEdits.h"

#include "core/model/values/FractionalIndex.h"
#include "testing/sync/LocalEditFixture.h"
#include "platform/sql/SqlError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;
using testing::makeMembership;
using testing::makeTask;
using testing::QueueRow;

class TaskEditsTest : public testing::LocalEditFixture {
protected:
    std::optional<MembershipRecord> ownMembership(const QString& listID)
    {
        return store->read([&](Handle& h) { return Store::ownListMembership(listID, kMe, h); });
    }

    TaskRecord createTask(const QString& listID, const QString& title, TaskEdits::NewTask options = {})
    {
        return tasks().createTask(listID, title, options);
    }

    // Only membership rows are written; the lists they name do not exist, which is enough for a
    // limit that counts memberships. One write holds them all.
    void seedAcceptedMemberships(int n, const QString& status = QStringLiteral("accepted"))
    {
        store->write([&](Handle& h) {
            for (int i = 0; i < n; ++i) {
                MembershipRecord m = makeMembership(QStringLiteral("m%1").arg(i), kMe, QStringLiteral("l%1").arg(i));
                m.status = status;
                RowCoding::insert(h, m);
            }
        });
    }

    // Plain rows in one statement: to-dos by the thousand, half of them completed.
    void seedTasks(const QString& listID, int n)
    {
        // The ids run from "s0" whatever the list, so a second call in the same store would use
        // the same ids again.
        putMany<TaskRecord>(n, [&](int i) {
            TaskRecord task = makeTask(QStringLiteral("s%1").arg(i), listID);
            task.title = QStringLiteral("seeded");
            task.completed = i % 2 == 1;
            return task;
        });
    }
};

TEST_F(TaskEditsTest, APersonalListQueuesOnlyItsCreateAndGetsAnOwnerMembershipAtTheSidebarEnd)
{
    // `lastInSidebar` is the key of a private folder, not of a list, because folders and lists
    // share one order in the sidebar.
    struct Case {
        const char* name;
        std::optional<QString> lastInSidebar;
        QString expectedKey;
    };
    const Case cases[] = {
        {"new account", std::nullopt, QStringLiteral("a0")},
        {"after the last item", QStringLiteral("a7"), QStringLiteral("a8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        if (c.lastInSidebar) {
            MembershipRecord other = makeMembership(QStringLiteral("m0"), kMe, QStringLiteral("l0"));
            other.sidebarPosition = QStringLiteral("a2");
            put(other);
            // The membership above sits at "a2" and this folder at "a7". The new list must get
            // "a8"; looking at memberships alone would give "a3".
            put(PrivateFolderRecord(QStringLiteral("pf0"), 5, kMe, QStringLiteral("Work"), *c.lastInSidebar));
            // Someone else's keys do not count.
            put(PrivateFolderRecord(QStringLiteral("pf9"), 5, QStringLiteral("u-other"), QStringLiteral("X"),
                                    QStringLiteral("z9")));
        }

        // No folder "pf1" is stored: the id is taken as given and not looked up.
        const ListRecord list = tasks().createList(QStringLiteral("Groceries"), QStringLiteral("pf1"));

        EXPECT_EQ(store->fetch<ListRecord>(list.id), list);
        EXPECT_EQ(list.revision, 0);
        EXPECT_EQ(list.title, QStringLiteral("Groceries"));
        EXPECT_EQ(list.position, QStringLiteral("a0"));
        EXPECT_FALSE(list.isInbox);
        EXPECT_EQ(list.sharedFolderID, std::nullopt);
        EXPECT_EQ(list.createdByID, kMe);
        // The place in the sidebar and the private folder belong to the user's membership, not to
        // the list, whose own position stays "a0".
        const std::optional<MembershipRecord> own = ownMembership(list.id);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->revision, 0);
        EXPECT_EQ(own->role, QStringLiteral("owner"));
        EXPECT_FALSE(own->canInvite);
        EXPECT_EQ(own->status, QStringLiteral("accepted"));
        EXPECT_EQ(own->invitedByID, std::nullopt);
        EXPECT_EQ(own->sidebarPosition, c.expectedKey);
        EXPECT_EQ(own->privateFolderID, QStringLiteral("pf1"));
        // Two rows were written, but just the list is queued.
        EXPECT_EQ(pendingCount(), 1);
        EXPECT_EQ(queued(EntityType::list, list.id), (QueueRow{"create", 1, 1}));
        // A create has no base, as there is no earlier state of the list to keep.
        EXPECT_FALSE(store->base(EntityType::list, list.id));
    }
}

TEST_F(TaskEditsTest, AListInASharedFolderGoesAfterTheFolderLastListWithNoMembership)
{
    put(makeList(QStringLiteral("f-1"), 5, QStringLiteral("sf")));
    ListRecord last = makeList(QStringLiteral("f-2"), 5, QStringLiteral("sf"));
    // The highest key in folder "sf", so the new list gets "a4". The "b7" below is higher but
    // belongs to another folder and must not count.
    last.position = QStringLiteral("a3");
    put(last);
    ListRecord elsewhere = makeList(QStringLiteral("x"), 5, QStringLiteral("sf-other"));
    elsewhere.position = QStringLiteral("b7");
    put(elsewhere);

    // Both folders are given: the shared one wins and the private one is dropped, since there is
    // no membership to hold it.
    const ListRecord list = tasks().createList(QStringLiteral("Shared"), QStringLiteral("pf-ignored"),
                                               QStringLiteral("sf"));

    EXPECT_EQ(list.position, QStringLiteral("a4"));
    EXPECT_EQ(list.sharedFolderID, QStringLiteral("sf"));
    EXPECT_EQ(store->fetch<ListRecord>(list.id), list);
    EXPECT_EQ(rows("list_memberships"), 0);
    EXPECT_EQ(pendingCount(), 1);
    EXPECT_EQ(queued(EntityType::list, list.id), (QueueRow{"create", 1, 1}));
}

TEST_F(TaskEditsTest, ListLimitsPassAtTheLimitAndRefuseJustOverItWritingNothing)
{
    // `sentence` is the message of the expected refusal; nullopt means the list must be created.
    struct Case {
        const char* name;
        int acceptedMemberships;
        int otherMemberships; // invited, not yet accepted
        int titleLength;
        std::optional<QString> sentence;
    };
    // The limits include the new list: with 999 accepted it becomes the 1,000th and passes, with
    // 1,000 it is refused.
    const Case cases[] = {
        {"title at the limit", 0, 0, 255, std::nullopt},
        {"title one over", 0, 0, 256, QStringLiteral("That name is too long (at most 255).")},
        {"999 accepted lists", 999, 0, 5, std::nullopt},
        {"1000 accepted lists", 1000, 0, 5, QStringLiteral("You have too many lists (at most 1,000).")},
        {"invitations do not count", 999, 5, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        seedAcceptedMemberships(c.acceptedMemberships);
        // In the last case this makes 1,004 memberships in all, of which 999 are accepted, so
        // counting every row would wrongly refuse the list.
        store->write([&](Handle& h) {
            for (int i = 0; i < c.otherMemberships; ++i)
                RowCoding::insert(h, MembershipRecord(QStringLiteral("inv%1").arg(i), 5, kMe,
                                                      QStringLiteral("li%1").arg(i), QStringLiteral("editor"), false,
                                                      QStringLiteral("invited"), std::nullopt, QStringLiteral("a0")));
        });
        // Taken after seeding, so that the comparison below shows only what the refused create
        // wrote.
        const QString before = everything();

        // Characters, not code units: each emoji is two of them.
        const QString title = QString(QStringLiteral("\U0001F600")).repeated(c.titleLength);
        // The 255 emoji are 510 code units long, so a limit measured by QString's size would
        // refuse a title that has to pass.
        const auto error = failure([&] { tasks().createList(title); });

        if (c.sentence) {
            EXPECT_EQ(error, EngineError::invalid(*c.sentence));
            EXPECT_EQ(everything(), before);
        } else {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(pendingCount(), 1);
        }
    }
}

TEST_F(TaskEditsTest, AFullListRefusesANewToDoButAMoveIntoItLandsAfterItsLastToDo)
{
    put(makeList(QStringLiteral("full")));
    put(makeList(QStringLiteral("other")));
    // With "last-done" added below, the list holds 9,999 to-dos, one short of the limit. Half of
    // the seeded ones are completed, so completed to-dos must count towards the limit too.
    seedTasks(QStringLiteral("full"), 9998);
    putTask(QStringLiteral("last-done"), QStringLiteral("full"), QStringLiteral("a5"), false, true);
    putTask(QStringLiteral("mover"), QStringLiteral("other"), QStringLiteral("a0"));
    putTask(QStringLiteral("placed"), QStringLiteral("other"), QStringLiteral("a1"));

    EXPECT_EQ(failure([&] { createTask(QStringLiteral("full"), QStringLiteral("10,000th")); }), std::nullopt);
    EXPECT_EQ(pendingCount(), 1);
    EXPECT_EQ(failure([&] { createTask(QStringLiteral("full"), QStringLiteral("one more")); }),
              EngineError::invalid(QStringLiteral("This list is full (at most 10,000).")));
    // The refused create added neither a row nor, as the next line checks, a queue entry.
    EXPECT_EQ(rows("tasks", "list_id", QStringLiteral("full")), 10000);
    EXPECT_EQ(pendingCount(), 1);

    // The list already holds 10,000 and takes this one as its 10,001st, because a move does not
    // check the room.
    tasks().moveTask(QStringLiteral("mover"), QStringLiteral("full"));
    const TaskRecord moved = *store->fetch<TaskRecord>(QStringLiteral("mover"));
    EXPECT_EQ(moved.listID, QStringLiteral("full"));
    EXPECT_EQ(moved.position, QStringLiteral("a6")); // after the completed "a5"
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("mover"))->kind, QStringLiteral("update"));

    // A given key is used as it is; the target is not checked either.
    tasks().moveTask(QStringLiteral("placed"), QStringLiteral("no-such-list"), QStringLiteral("a0V"));
    const TaskRecord placed = *store->fetch<TaskRecord>(QStringLiteral("placed"));
    EXPECT_EQ(placed.listID, QStringLiteral("no-such-list"));
    EXPECT_EQ(placed.position, QStringLiteral("a0V"));
}

// Each failure is checked against a snapshot taken before it, so a row or queue entry left over
// from a half-done write would show.
TEST_F(TaskEditsTest, FailuresHalfWayThroughAWriteLeaveNothingWritten)
{
    put(makeList(QStringLiteral("l1")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    // A broken sidebar key fails the new list after its row and queue entry are written.
    MembershipRecord broken = makeMembership(QStringLiteral("m1"), kMe, QStringLiteral("l1"));
    // As the highest key in the sidebar, it is the one the new list's key has to be worked out
    // from, and that throws.
    broken.sidebarPosition = QStringLiteral("zz");
    put(broken);
    const QString before = everything();

    EXPECT_THROW(tasks().createList(QStringLiteral("New")), FractionalIndex::InvalidKey);
    // The list row and its queue entry went in before the key failed, so this holds only because
    // the whole write is rolled back.
    EXPECT_EQ(everything(), before);

    // An id already present fails the insert after the room check and the position reads.
    TaskEdits::NewTask sameID;
    // "t1" is stored already, so the database refuses the second row with that id and its error
    // comes through as an SqlError.
    sameID.id = QStringLiteral("t1");
    EXPECT_THROW(createTask(QStringLiteral("l1"), QStringLiteral("Twice"), sameID), sql::SqlError);
    EXPECT_EQ(everything(), before);

    // The missing record here is the list, so the error carries the list's id.
    EXPECT_EQ(failure([&] { createTask(QStringLiteral("gone"), QStringLiteral("x")); }),
              EngineError::notFound(QStringLiteral("gone")));
    struct Missing {
        const char* name;
        std::function<void()> operation;
    };
    // Each operation must fail with the id of the record it was asked to change. For the move the
    // target "l1" exists, so "nope" can only be the to-do.
    const Missing missing[] = {
        {"rename list", [&] { tasks().renameList(QStringLiteral("nope"), QStringLiteral("x")); }},
        {"delete list", [&] { tasks().deleteList(QStringLiteral("nope")); }},
        {"update to-do", [&] { tasks().updateTask(QStringLiteral("nope"), [](TaskRecord& t) { t.title = "x"; }); }},
        {"complete", [&] { tasks().completeTask(QStringLiteral("nope"), true); }},
        {"reopen", [&] { tasks().completeTask(QStringLiteral("nope"), false); }},
        {"move", [&] { tasks().moveTask(QStringLiteral("nope"), QStringLiteral("l1")); }},
        {"delete to-do", [&] { tasks().deleteTask(QStringLiteral("nope")); }},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(failure(m.operation), EngineError::notFound(QStringLiteral("nope")));
    }
    // One comparison covers the whole table, since `before` is still the state from the start of
    // the test.
    EXPECT_EQ(everything(), before);
}

// A title that is already too long must not lock its list against renaming, so the limit binds
// only lists whose stored title keeps to it.
TEST_F(TaskEditsTest, RenamingAListChecksTheLengthOnlyWhenTheStoredTitleWasWithinIt)
{
    put(makeList(QStringLiteral("short")));
    ListRecord longOne = makeList(QStringLiteral("long"));
    longOne.title = QString(300, QLatin1Char('x'));
    put(longOne);

    EXPECT_EQ(failure([&] { tasks().renameList(QStringLiteral("short"), QString(256, QLatin1Char('y'))); }),
              EngineError::invalid(QStringLiteral("That name is too long (at most 255).")));
    // The refused rename must not leave a queue entry either.
    EXPECT_EQ(queued(EntityType::list, QStringLiteral("short")), std::nullopt);

    // 280 is still over 255, but the stored title has 300 characters, so the new one is accepted
    // and stored in full.
    tasks().renameList(QStringLiteral("long"), QString(280, QLatin1Char('z')));
    EXPECT_EQ(store->fetch<ListRecord>(QStringLiteral("long"))->title, QString(280, QLatin1Char('z')));
    EXPECT_EQ(queued(EntityType::list, QStringLiteral("long")), (QueueRow{"update", 1, 1}));
    // The base keeps the title from before the rename, as JSON text, hence the quotes around it.
    EXPECT_EQ(baseField(EntityType::list, QStringLiteral("long"), QStringLiteral("title")),
              QStringLiteral("\"%1\"").arg(QString(300, QLatin1Char('x'))));
}

TEST_F(TaskEditsTest, ToDoTitlesAreCutByCharactersOnlyWhenNewOrChanged)
{
    put(makeList(QStringLiteral("l1")));
    const QString emoji = QStringLiteral("\U0001F600");

    // Unlike a list's title, one that is too long is shortened instead of refused. The cut at 255
    // characters falls after 510 code units, so no emoji is split in half.
    const TaskRecord made = createTask(QStringLiteral("l1"), emoji.repeated(300));
    EXPECT_EQ(made.title, emoji.repeated(255));
    EXPECT_EQ(store->fetch<TaskRecord>(made.id)->title, emoji.repeated(255));
    EXPECT_EQ(made.createdByID, kMe);
    EXPECT_EQ(made.kindValue, QStringLiteral("todo"));

    TaskRecord fromServer = makeTask(QStringLiteral("t-long"), QStringLiteral("l1"));
    fromServer.title = QString(300, QLatin1Char('s'));
    put(fromServer);
    // Changes only the due date, so the long title must stay as it is; cutting it here would turn
    // an unrelated edit into a change of title.
    tasks().updateTask(QStringLiteral("t-long"), [](TaskRecord& t) { t.dueDate = QStringLiteral("2024-02-01"); });
    EXPECT_EQ(store->fetch<TaskRecord>(QStringLiteral("t-long"))->title, QString(300, QLatin1Char('s')));

    // The title changes this time and is cut from 256 to 255. That the stored one was longer still
    // makes no difference, as it would for a list.
    tasks().updateTask(QStringLiteral("t-long"), [](TaskRecord& t) { t.title = QString(256, QLatin1Char('n')); });
    EXPECT_EQ(store->fetch<TaskRecord>(QStringLiteral("t-long"))->title, QString(255, QLatin1Char('n')));
}

// Each case runs a few edits on one to-do and checks the single queue entry they fold into, the
// base kept for it and what its undo entry remembers.
TEST_F(TaskEditsTest, ToDoOperationsLeaveTheQueueStateOfTheTable)
{
    using Steps = std::function<QString(TaskEdits&, Store&)>; // answers the to-do's id
    const auto rename = [](TaskEdits& e, const QString& id, const char* title) {
        e.updateTask(id, [title](TaskRecord& t) { t.title = QString::fromUtf8(title); });
    };
    const auto newTask = [](TaskEdits& e) {
        // The place is fixed at the bottom, so neither the setting nor the hand-sorted order comes
        // into play.
        TaskEdits::NewTask bottom;
        bottom.atTop = false;
        return e.createTask(QStringLiteral("l1"), QStringLiteral("new"), bottom).id;
    };
    // Stands in for a create that has gone out. The generation is read from the pending entry, so
    // it matches the to-do's current state.
    const auto markSent = [](Store& s, const QString& id) {
        s.recordSentCreate(EntityType::task, id, JSONValue::Object{{QStringLiteral("id"), id}},
                           s.pending(EntityType::task, id)->generation);
    };
    // In a QueueRow the first number is the generation, which grows with each edit folded in, and
    // the second the seq, which stays that of the first edit.
    struct Case {
        const char* name;
        Steps steps;
        std::optional<QueueRow> expected;
        std::optional<QString> baseTitle;
        std::optional<QString> undoPrior; // the undo entry's prior kind, "NULL" for none
    };
    const Case cases[] = {
        {"edits fold into one update with the first seq and base",
         [&](TaskEdits& e, Store&) {
             // The rename opens an update with generation 1 and seq 1. The new to-do takes seq 2,
             // then completing and moving raise the generation to 3 while seq stays 1.
             rename(e, QStringLiteral("known"), "one");
             newTask(e); // seq 2 goes to another record meanwhile
             e.completeTask(QStringLiteral("known"), true);
             e.moveTask(QStringLiteral("known"), QStringLiteral("l2"));
             return QStringLiteral("known");
         },
         QueueRow{"update", 3, 1}, QStringLiteral("\"server\""), std::nullopt},
        {"create then rename stays a create without base",
         [&](TaskEdits& e, Store&) {
             // The entry has to remain a create, because nothing has been sent yet that an update
             // could apply to; only its generation goes up to 2.
             const QString id = newTask(e);
             rename(e, id, "renamed");
             return id;
         },
         QueueRow{"create", 2, 1}, std::nullopt, std::nullopt},
        {"delete of a never-sent create leaves nothing queued",
         [&](TaskEdits& e, Store&) {
             // Nothing was sent, so there is nothing to delete elsewhere and the entry goes away.
             // The undo entry still remembers that a create was pending.
             const QString id = newTask(e);
             e.deleteTask(id);
             return id;
         },
         std::nullopt, std::nullopt, QStringLiteral("create")},
        {"delete after a sent create queues a delete with a base",
         [&](TaskEdits& e, Store& s) {
             // Once sent, the create can no longer just be forgotten. The base's title "new"
             // cannot come from what `markSent` passes, which holds only the id.
             const QString id = newTask(e);
             markSent(s, id);
             e.deleteTask(id);
             return id;
         },
         QueueRow{"delete", 2, 1}, QStringLiteral("\"new\""), QStringLiteral("create")},
        {"delete of a known to-do after an edit keeps the first base",
         [&](TaskEdits& e, Store&) {
             // The delete takes over the update's entry, with its seq 1 and its base "server". The
             // title "edited" must not replace that base.
             rename(e, QStringLiteral("known"), "edited");
             e.deleteTask(QStringLiteral("known"));
             return QStringLiteral("known");
         },
         QueueRow{"delete", 2, 1}, QStringLiteral("\"server\""), QStringLiteral("update")},
        {"delete of an untouched known to-do",
         [&](TaskEdits& e, Store&) {
             // Nothing was pending before this delete, so the undo entry exists but has no prior
             // kind.
             e.deleteTask(QStringLiteral("known"));
             return QStringLiteral("known");
         },
         QueueRow{"delete", 1, 1}, QStringLiteral("\"server\""), QStringLiteral("NULL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also needed for the expected numbers: each case counts on its first entry getting seq 1.
        startOver();
        put(makeList(QStringLiteral("l1")));
        TaskRecord known = makeTask(QStringLiteral("known"), QStringLiteral("l1"));
        known.title = QStringLiteral("server");
        put(known);

        TaskEdits edits = tasks();
        // The steps return the id because that of a new to-do is known only once it has been
        // created.
        const QString id = c.steps(edits, *store);

        EXPECT_EQ(queued(EntityType::task, id), c.expected);
        EXPECT_EQ(baseField(EntityType::task, id, QStringLiteral("title")), c.baseTitle);
        // Two kinds of nothing are told apart: nullopt when there is no undo entry at all, "NULL"
        // when there is one but nothing was pending.
        const auto prior = testing::undoPriorPending(*store, id);
        EXPECT_EQ(prior ? std::optional(describe(*prior)) : std::nullopt, c.undoPrior);
    }
}

// The to-do inside the list has its own pending create, which must disappear with the list in both
// runs.
TEST_F(TaskEditsTest, DeletingAListForgetsANeverSentCreateButQueuesADeleteWithABaseOnceSent)
{
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent" : "never sent");
        startOver();
        const ListRecord list = tasks().createList(QStringLiteral("Trip"));
        const TaskRecord task = tasks().createTask(list.id, QStringLiteral("Pack"), {});
        // The list has not been edited since it was created, so its entry is still at generation
        // 1, the number passed here.
        if (sent)
            store->recordSentCreate(EntityType::list, list.id, list.json(), 1);

        tasks().deleteList(list.id);

        EXPECT_FALSE(store->fetch<ListRecord>(list.id));
        EXPECT_FALSE(store->fetch<TaskRecord>(task.id));
        EXPECT_EQ(rows("list_memberships"), 0);
        // Sending the to-do's create after its list is deleted would make no sense, so the entry
        // goes even when the list itself had been sent.
        EXPECT_EQ(queued(EntityType::task, task.id), std::nullopt);
        // The mark that the create went out stays after the delete.
        EXPECT_EQ(rows("sent_creates"), sent ? 1 : 0);
        if (sent) {
            // The delete reuses the create's entry, so the generation becomes 2 and the seq stays
            // 1.
            EXPECT_EQ(queued(EntityType::list, list.id), (QueueRow{"delete", 2, 1}));
            EXPECT_EQ(baseField(EntityType::list, list.id, QStringLiteral("title")), QStringLiteral("\"Trip\""));
            EXPECT_EQ(pendingCount(), 1);
        } else {
            // A list that was never sent leaves no trace: no entry for it or its to-do, and no
            // base.
            EXPECT_EQ(pendingCount(), 0);
            EXPECT_EQ(rows("bases"), 0);
        }
    }
}

TEST_F(TaskEditsTest, CompletingStampsTimeAndCompleterAndOnlyToDosCanBeCompleted)
{
    put(makeList(QStringLiteral("l1")));
    // 61,234 ms are 1 minute and 1.234 seconds, which gives the "00:01:01.234" expected below.
    clock.advance(std::chrono::milliseconds(61234));
    struct Case {
        const char* name;
        std::optional<QString> kindValue;
        bool completable;
    };
    // Only the three known other kinds are refused. An absent or unknown kind counts as a to-do,
    // so such an item can still be completed.
    const Case cases[] = {
        {"to-do", QStringLiteral("todo"), true},
        {"absent kind", std::nullopt, true},
        {"unknown kind word", QStringLiteral("gizmo"), true},
        {"page", QStringLiteral("page"), false},
        {"link", QStringLiteral("link"), false},
        {"file", QStringLiteral("file"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is not started over between these cases, so each one needs an id of its own.
        const QString id = QStringLiteral("t-") + QString::fromUtf8(c.name);
        TaskRecord item = makeTask(id, QStringLiteral("l1"));
        item.kindValue = c.kindValue;
        put(item);
        const QString before = everything();

        const auto error = failure([&] { tasks().completeTask(id, true); });
        if (c.completable) {
            EXPECT_EQ(error, std::nullopt);
            const TaskRecord done = *store->fetch<TaskRecord>(id);
            EXPECT_TRUE(done.completed);
            EXPECT_EQ(done.completedAt, QStringLiteral("2024-01-01T00:01:01.234Z"));
            EXPECT_EQ(done.completedByID, kMe);
        } else {
            EXPECT_EQ(error, EngineError::invalid(QStringLiteral("Only to-dos can be completed")));
            EXPECT_EQ(everything(), before);
        }

        // Runs for every kind, also for those whose completion was just refused, because reopening
        // does not look at the kind.
        tasks().completeTask(id, false);
        const TaskRecord reopened = *store->fetch<TaskRecord>(id);
        EXPECT_FALSE(reopened.completed);
        EXPECT_EQ(reopened.completedAt, std::nullopt);
        EXPECT_EQ(reopened.completedByID, std::nullopt);
        // For a page, link or file this update comes from the reopening alone, as the refused
        // completion queued nothing.
        EXPECT_EQ(queued(EntityType::task, id)->kind, QStringLiteral("update"));
    }
}

} // namespace
} // namespace tf
