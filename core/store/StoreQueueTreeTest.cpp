/*
 * Exercises how local creates, edits and deletes turn into entries of the store's pending queue,
 * and what they leave in the tables beside it: bases, sent_creates and undo_log. Tests set up rows
 * with put(), which adds nothing to the queue, or with a queued create, and then change them
 * through static Store calls run inside store->write(). Results are read back after the write has
 * ended, through pending(), base(), fetch() or plain row counts. The table-driven tests reuse the
 * same ids in each case, so they call startOver() before building a case's rows.
 */
#include "core/model/values/EngineError.h"
#include "core/store/QueueRow.h"
#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"
#include "platform/sql/SqlError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeFolderMembership;
using testing::makeList;
using testing::makeMembership;
using testing::makeSharedFolder;
using testing::makeTask;

using testing::QueueRow;

// The helpers work on the fixture's store and depend on what earlier steps left there, so the
// order in which a test calls them is part of what it checks.
class StoreQueueTreeTest : public testing::SignedInStoreFixture {
protected:
    std::optional<QueueRow> queueRow(EntityType type, const QString& id)
    {
        return testing::queueRow(*store, type, id);
    }

    // An empty result means that no base is stored. A stored base must hold a title, so this suits
    // records such as tasks but not memberships.
    std::optional<QString> baseTitle(EntityType type, const QString& id)
    {
        const auto base = store->base(type, id);
        if (!base)
            return std::nullopt;
        return base->at(QStringLiteral("title")).stringValue();
    }

    // Goes through queueUpdate instead of writing the row directly, because the queue entry and
    // the saved base are what the tests look at.
    void rename(const QString& id, const QString& title)
    {
        store->write([&](Handle& h) {
            Store::queueUpdate(id, [&](TaskRecord& t) { t.title = title; }, Limits(), kMe, h);
        });
    }

    // Needs a pending entry for the record, since the generation is read from it without a check.
    // Call it after a queued create and before the delete.
    void markSent(EntityType type, const QString& id)
    {
        const auto queued = store->pending(type, id);
        // The payload carries just the id, so it can't be the source of a title found in a base
        // later. In the "create sent then delete" case the expected base title "v1" comes from the
        // local row as the update left it.
        store->recordSentCreate(type, id, JSONValue::Object{{QStringLiteral("id"), id}}, queued->generation);
    }
};

TEST_F(StoreQueueTreeTest, EachLocalStepLeavesTheQueueStateOfTheTable)
{
    // sent stands for the create having gone out; it is not a local edit and does not raise the
    // entry's generation.
    enum class Step { create, update, sent, remove };
    struct Case {
        const char* name;
        bool storedBefore; // a row the server already has, title "server"
        std::vector<Step> steps;
        // Empty when no entry may remain. Otherwise it holds the kind, a number that rises with
        // each local step, and the seq. Create then update gives {"create", 2, 2}: the kind stays
        // create, two steps were counted, and the seq is the one taken on entry. Adding sent and
        // remove gives {"delete", 3, 2}, as sent counts for nothing.
        std::optional<QueueRow> expected;
        // Title in the saved base, or empty if there must be none. A create has no earlier state
        // to save. For a stored row the base is taken before the first edit and then kept: updates
        // to "v1" and "v2" still leave "server".
        std::optional<QString> base;
    };
    using S = Step;
    // t0 is queued first, so the record under test gets seq 2 when it enters the queue.
    const Case cases[] = {
        {"create", false, {S::create}, QueueRow{"create", 1, 2}, std::nullopt},
        {"create then update", false, {S::create, S::update}, QueueRow{"create", 2, 2}, std::nullopt},
        {"create never sent then delete", false, {S::create, S::update, S::remove}, std::nullopt, std::nullopt},
        {"create sent then delete", false, {S::create, S::update, S::sent, S::remove}, QueueRow{"delete", 3, 2},
         QStringLiteral("v1")},
        {"update", true, {S::update}, QueueRow{"update", 1, 2}, QStringLiteral("server")},
        {"update twice keeps the first base", true, {S::update, S::update}, QueueRow{"update", 2, 2},
         QStringLiteral("server")},
        {"three updates", true, {S::update, S::update, S::update}, QueueRow{"update", 3, 2}, QStringLiteral("server")},
        {"delete of a known record", true, {S::remove}, QueueRow{"delete", 1, 2}, QStringLiteral("server")},
        {"update then delete", true, {S::update, S::update, S::remove}, QueueRow{"delete", 3, 2},
         QStringLiteral("server")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh start t0 would not get seq 1 again, and the inserts of t0 and t1 would
        // collide with those of the case before.
        startOver();
        store->write([&](Handle& h) { Store::queueCreateUnchecked(makeTask(QStringLiteral("t0"), QStringLiteral("l1"), 0), h); });
        const QString id = QStringLiteral("t1");
        // Stored without a queue entry, so the first update or delete of this row is the step that
        // enters the queue and saves the base.
        if (c.storedBefore) {
            TaskRecord known = makeTask(id, QStringLiteral("l1"));
            known.title = QStringLiteral("server");
            put(known);
        }
        // Numbers the titles from "v1" within a case, so a base shows which edit it was taken
        // after.
        int edits = 0;
        for (Step step : c.steps) {
            switch (step) {
            case S::create:
                store->write([&](Handle& h) { Store::queueCreateUnchecked(makeTask(id, QStringLiteral("l1"), 0), h); });
                break;
            case S::update:
                rename(id, QStringLiteral("v%1").arg(++edits));
                break;
            case S::sent:
                markSent(EntityType::task, id);
                break;
            case S::remove:
                store->write([&](Handle& h) { Store::queueDelete<TaskRecord>(id, h); });
                break;
            }
        }
        EXPECT_EQ(queueRow(EntityType::task, id), c.expected);
        EXPECT_EQ(baseTitle(EntityType::task, id), c.base);
        // The neighbour's entry must come through untouched: steps on t1 may not renumber, recount
        // or drop it.
        EXPECT_EQ(queueRow(EntityType::task, QStringLiteral("t0")), (QueueRow{"create", 1, 1}));
        if (c.steps.back() == S::remove) {
            EXPECT_FALSE(store->fetch<TaskRecord>(id));
            // A create that went out leaves its sent_creates row in place after the delete, while
            // one that was not sent leaves none. This is the trace that separates a delete the
            // server must hear about from a record that can be forgotten.
            const bool sent = std::find(c.steps.begin(), c.steps.end(), S::sent) != c.steps.end();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sent_creates WHERE entity_id = 't1'")), sent ? 1 : 0);
        }
    }
}

// Changing the kind of an entry keeps its place. The update of "known" takes seq 1, the delete
// turns that same entry into {"delete", 2, 1}, and the new list therefore gets seq 2.
TEST_F(StoreQueueTreeTest, ANewRecordTakesTheNextSeqEvenAfterTheFirstChangedKind)
{
    put(makeTask(QStringLiteral("known"), QStringLiteral("l1")));
    rename(QStringLiteral("known"), QStringLiteral("x"));
    store->write([&](Handle& h) { Store::queueDelete<TaskRecord>(QStringLiteral("known"), h); });
    store->write([&](Handle& h) { Store::queueCreateUnchecked(makeList(QStringLiteral("l2"), 0), h); });
    EXPECT_EQ(queueRow(EntityType::task, QStringLiteral("known")), (QueueRow{"delete", 2, 1}));
    EXPECT_EQ(queueRow(EntityType::list, QStringLiteral("l2")), (QueueRow{"create", 1, 2}));
}

TEST_F(StoreQueueTreeTest, DeletesOfListsAndFoldersRemoveTheirContentAndQueueOrForget)
{
    struct Case {
        const char* name;
        EntityType type;
        // True queues the record as a create in the same write that deletes it; false inserts it
        // straight into its table as a row already known.
        bool queuedCreate;
        // Kind of the entry left after the delete. Empty means the create and the delete cancel
        // out and the queue holds nothing for the record.
        std::optional<QString> kind;
    };
    const Case cases[] = {
        {"known list", EntityType::list, false, QStringLiteral("delete")},
        {"never-sent list", EntityType::list, true, std::nullopt},
        {"known private folder", EntityType::privateFolder, false, QStringLiteral("delete")},
        {"never-sent private folder", EntityType::privateFolder, true, std::nullopt},
        {"known shared folder", EntityType::sharedFolder, false, QStringLiteral("delete")},
        {"never-sent shared folder", EntityType::sharedFolder, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const QString id = QStringLiteral("x1");
        put(makeSharedFolder(QStringLiteral("sf-x1")));
        // The list sits in folder x1, so the shared folder cases have content that must go with
        // the folder. The list cases delete x1 itself, not this list.
        put(makeList(QStringLiteral("l-in"), 5, QStringLiteral("x1")));
        // When a list is deleted the task must be inside that list for its removal to be tested;
        // in the other cases it goes into l-in.
        put(makeTask(QStringLiteral("t-in"), c.type == EntityType::list ? id : QStringLiteral("l-in")));
        MembershipRecord filed = makeMembership(QStringLiteral("m-in"), kMe, QStringLiteral("l-in"));
        // Files the list under x1 through the membership, which is how a private folder holds a
        // list. Deleting that folder has to clear this field.
        filed.privateFolderID = id;
        put(filed);
        // Create and delete share one write, so the delete has to see the row and the queue entry
        // made a moment earlier in the same transaction.
        store->write([&](Handle& h) {
            if (c.type == EntityType::list) {
                const ListRecord list = makeList(id, c.queuedCreate ? 0 : 5);
                c.queuedCreate ? Store::queueCreateUnchecked(list, h) : RowCoding::insert(h, list);
                Store::queueDelete<ListRecord>(id, h);
            } else if (c.type == EntityType::privateFolder) {
                const PrivateFolderRecord folder(id, c.queuedCreate ? 0 : 5, kMe, QStringLiteral("F"), QStringLiteral("a0"));
                c.queuedCreate ? Store::queueCreateUnchecked(folder, h) : RowCoding::insert(h, folder);
                Store::queueDelete<PrivateFolderRecord>(id, h);
            } else {
                const SharedFolderRecord folder = makeSharedFolder(id, c.queuedCreate ? 0 : 5);
                c.queuedCreate ? Store::queueCreateUnchecked(folder, h) : RowCoding::insert(h, folder);
                Store::queueDelete<SharedFolderRecord>(id, h);
            }
        });
        const auto queued = store->pending(c.type, id);
        EXPECT_EQ(queued ? std::optional(PendingKinds::rawValue(queued->kind)) : std::nullopt, c.kind);
        // Base and queue entry go together here: a queued delete has a base, and a forgotten
        // create leaves neither.
        EXPECT_EQ(store->base(c.type, id).has_value(), c.kind.has_value()) << "a known record keeps its base";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + c.type.table() + QStringLiteral(" WHERE id = 'x1'")), 0);
        if (c.type == EntityType::list) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE id = 't-in'")), 0);
        }
        // A private folder is not the owner of what is filed in it. The membership survives with
        // its folder cleared, and that clearing adds no queue entry of its own.
        if (c.type == EntityType::privateFolder) {
            EXPECT_EQ(store->fetch<MembershipRecord>(QStringLiteral("m-in"))->privateFolderID, std::nullopt);
            EXPECT_FALSE(store->pending(EntityType::listMembership, QStringLiteral("m-in"))) << "local only";
        }
        // Unlike a private folder, a shared folder takes its lists along when it is deleted.
        if (c.type == EntityType::sharedFolder) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lists WHERE id = 'l-in'")), 0);
        }
    }
}

TEST_F(StoreQueueTreeTest, AMissingRecordIsNotFoundAndADuplicateCreateFailsWithNothingQueued)
{
    try {
        store->write([&](Handle& h) { Store::queueDelete<ListRecord>(QStringLiteral("nope"), h); });
        // Reached only if the delete did not throw; without it the test would pass when a missing
        // record is silently accepted.
        ADD_FAILURE() << "expected notFound";
    } catch (const EngineError& e) {
        EXPECT_EQ(e, EngineError::notFound(QStringLiteral("nope")));
    }
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    // put() has already stored t1, so the create's insert fails in SQL, and the error must reach
    // the caller instead of being swallowed.
    EXPECT_THROW(store->write([&](Handle& h) { Store::queueCreateUnchecked(makeTask(QStringLiteral("t1"), QStringLiteral("l1")), h); }),
                 sql::SqlError);
    // One count covers both failures: neither the delete of a missing row nor the duplicate create
    // may leave an entry behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending")), 0);
}

TEST_F(StoreQueueTreeTest, AFailureLaterInTheWriteRollsBackTheRemovalAndItsQueueEntry)
{
    put(makeList(QStringLiteral("l1")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    EXPECT_THROW(store->write([&](Handle& h) {
        Store::queueDelete<ListRecord>(QStringLiteral("l1"), h);
        // Thrown after queueDelete has done its work but still inside the write, so the list, its
        // task, the queue entry and the base all have to be undone together.
        throw std::runtime_error("later step failed");
    }),
                 std::runtime_error);
    EXPECT_TRUE(store->fetch<ListRecord>(QStringLiteral("l1")));
    EXPECT_TRUE(store->fetch<TaskRecord>(QStringLiteral("t1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bases")), 0);
}

TEST_F(StoreQueueTreeTest, ADeletedToDoLeavesAnUndoEntryAndOnlyTheNewestAreKept)
{
    // One delete more than the log keeps, so exactly the entry of t1 must fall out. Tasks 2, 3 and
    // 4 each have a different queue state before their delete, which means undoDepth must be at
    // least 3 for t4 to exist.
    for (int i = 1; i <= Store::undoDepth + 1; ++i) {
        const QString id = QStringLiteral("t%1").arg(i);
        // Marked as sent so that the delete is queued while the entry before it was still a
        // create; that earlier kind is what prior_pending must record.
        if (i == 2) {
            store->write([&](Handle& h) { Store::queueCreateUnchecked(makeTask(id, QStringLiteral("l1"), 0), h); });
            markSent(EntityType::task, id);
        } else {
            put(makeTask(id, QStringLiteral("l1")));
        }
        // Leaves a pending update, and a title by which the logged object can be told from the
        // base.
        if (i == 3)
            rename(id, QStringLiteral("edited"));
        store->write([&](Handle& h) { Store::queueDelete<TaskRecord>(id, h); });
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM undo_log")), Store::undoDepth);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM undo_log WHERE entity_id = 't1'")), 0) << "the oldest goes";
    // With t1 gone, the two lowest seq values belong to t2 and t3, in the order they were deleted.
    const auto entries = store->read([](Handle& h) {
        return h.query(QStringLiteral("SELECT entity_type, entity_id, object, prior_pending FROM undo_log ORDER BY seq LIMIT 2"));
    });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text(QStringLiteral("entity_type")), QStringLiteral("task"));
    EXPECT_EQ(entries[0].text(QStringLiteral("entity_id")), QStringLiteral("t2"));
    EXPECT_EQ(entries[0].text(QStringLiteral("prior_pending")), QStringLiteral("create"));
    EXPECT_EQ(entries[1].text(QStringLiteral("prior_pending")), QStringLiteral("update"));
    const JSONValue object = JSONValue::parse(entries[1].text(QStringLiteral("object")).toUtf8());
    // The log holds the record as it stood just before the delete, local edit included, and not
    // the base, which has the title from before the edit.
    EXPECT_EQ(object[QStringLiteral("title")], JSONValue("edited"));
    // The logged object must be complete enough to decode into a record again.
    EXPECT_EQ(TaskRecord::decode(object).id, QStringLiteral("t3"));
    // t4 had nothing queued before its delete, which is stored as NULL and not as some kind of its
    // own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM undo_log WHERE entity_id = 't4' AND prior_pending IS NULL")), 1);
}

TEST_F(StoreQueueTreeTest, RemovingAMembershipAlwaysQueuesADeleteAndKeepsItsBase)
{
    struct Case {
        const char* name;
        // True when the removed membership belongs to kMe, the user passed to the delete call.
        // That decides whether the content goes too.
        bool own;
        bool folder;
    };
    const Case cases[] = {
        {"another member of a list", false, false},
        {"leaving a list", true, false},
        {"another member of a folder", false, true},
        {"leaving a folder", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const QString user = c.own ? kMe : QStringLiteral("u-bob");
        put(makeSharedFolder(QStringLiteral("sf1")));
        // In the folder cases the list lies inside sf1, so leaving the folder has to reach l1 and
        // then t1 through it.
        put(makeList(QStringLiteral("l1"), 5, c.folder ? std::optional(QStringLiteral("sf1")) : std::nullopt));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        const EntityType type = c.folder ? EntityType::folderMembership : EntityType::listMembership;
        if (c.folder) {
            const FolderMembershipRecord m = makeFolderMembership(QStringLiteral("m1"), user, QStringLiteral("sf1"));
            put(m);
            // An earlier queued edit: its base is the one the delete must keep.
            seedPending(type, QStringLiteral("m1"), PendingKind::update);
            // Seeded with the membership's own JSON, so the check on user_id below can tell that
            // the base still describes this member.
            seedBase(type, QStringLiteral("m1"), m.json());
            store->write([&](Handle& h) { Store::queueMembershipDelete<FolderMembershipRecord>(QStringLiteral("m1"), kMe, h); });
        } else {
            const MembershipRecord m = makeMembership(QStringLiteral("m1"), user, QStringLiteral("l1"));
            put(m);
            seedPending(type, QStringLiteral("m1"), PendingKind::update);
            seedBase(type, QStringLiteral("m1"), m.json());
            store->write([&](Handle& h) { Store::queueMembershipDelete<MembershipRecord>(QStringLiteral("m1"), kMe, h); });
        }
        const auto queued = store->pending(type, QStringLiteral("m1"));
        ASSERT_TRUE(queued);
        // The earlier update does not survive beside the delete; the entry now has the kind
        // delete.
        EXPECT_EQ(queued->kind, PendingKind::delete_);
        const auto base = store->base(type, QStringLiteral("m1"));
        ASSERT_TRUE(base) << "a refused leave must be able to restore the membership";
        EXPECT_EQ(base->at(QStringLiteral("user_id")), JSONValue(user));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + type.table()), 0);
        // Leaving takes the list and its task out of the local store, since the user no longer has
        // access. Removing someone else leaves both where they are: 0 rows against 1.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lists")), c.own ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), c.own ? 0 : 1);
    }
}

} // namespace
} // namespace tf
