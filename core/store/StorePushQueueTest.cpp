// The queue as the push reads it, and the push's answers written back.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tf::testing {
namespace {

using sql::Handle;

class StorePushQueueTest : public SignedInStoreFixture {};

// Covers both ways a row can fail to decode: gadget is no known type, and morph is no known kind
// of a known type.
TEST_F(StorePushQueueTest, ThePushOrderLeavesOutRowsOfUnknownWordsAndNamesEachOnce)
{
    seedPending(EntityType::task, qs("t1"), PendingKind::update);
    // These rows are written raw because seedPending takes enum values, which can't express an
    // unknown word.
    store->write([](Handle& h) {
        putRawPending(h, qs("gadget"), qs("g1"), qs("update"), 1, 5);
        putRawPending(h, qs("setting"), qs("s9"), qs("morph"), 1, 6);
    });
    seedPending(EntityType::setting, qs("s1"), PendingKind::create);
    seedPending(EntityType::setting, qs("s2"), PendingKind::delete_);

    QStringList skipped;
    const std::vector<Pending> queue = store->queueInPushOrder(
        [&](const QString& kind, const QString& type, const QString& id) { skipped << kind + ' ' + type + ' ' + id; });
    EXPECT_EQ(queue, (std::vector<Pending>{{EntityType::task, qs("t1"), PendingKind::update, 1},
                                           {EntityType::setting, qs("s1"), PendingKind::create, 1},
                                           {EntityType::setting, qs("s2"), PendingKind::delete_, 1}}));
    // Each entry is joined as kind, type and id, the order in which the callback receives them,
    // and one entry per bad row shows that none is reported twice.
    EXPECT_EQ(skipped, QStringList({"update gadget g1", "morph setting s9"}));
    // s9 has the type asked for, so the query does return it; it is missing here because its kind
    // can't be decoded.
    EXPECT_EQ(store->queuedOfType(EntityType::setting),
              (std::vector<Pending>{{EntityType::setting, qs("s1"), PendingKind::create, 1},
                                    {EntityType::setting, qs("s2"), PendingKind::delete_, 1}}));
}

// Two answers of the push are checked in turn: t1 is requeued as an update, then t2's delete is
// settled.
TEST_F(StorePushQueueTest, ACreateGoesOnAsAnUpdateAndASettledDeleteClearsTheUndoLogsPriorKind)
{
    seedPending(EntityType::task, qs("t1"), PendingKind::create);
    store->write([](Handle& h) { Store::requeueAsUpdate(EntityType::task, qs("t1"), h); });
    EXPECT_EQ(store->pending(EntityType::task, qs("t1"))->kind, PendingKind::update);
    // The generation must stay 1. Refused creates are told from newer changes by this number, and
    // requeueing is no new change by the user.
    EXPECT_EQ(store->pending(EntityType::task, qs("t1"))->generation, 1);

    store->write([](Handle& h) {
        // The undo entry starts with update as its prior kind, so the null expected at the end can
        // only come from settlePending.
        Store::recordUndo(EntityType::task, qs("t2"), makeTask(qs("t2"), qs("L")).json(), PendingKind::update, h);
    });
    seedPending(EntityType::task, qs("t2"), PendingKind::delete_);
    store->write([](Handle& h) { Store::settlePending(EntityType::task, qs("t2"), h); });
    EXPECT_EQ(store->pending(EntityType::task, qs("t2")), std::nullopt);
    // A default sql::Value is the SQL null.
    EXPECT_EQ(undoPriorPending(*store, qs("t2")), sql::Value());
}

// Each false case breaks one condition of the query while the others hold.
TEST_F(StorePushQueueTest, ACreateIsStillQueuedOnlyWhileItsRowAndItsQueuedCreateBothStand)
{
    struct Case {
        const char* name;
        EntityType type;
        // The row put under the id, if any, and the change queued for it.
        std::optional<EntityType> row;
        // The queued change has a type of its own, so that a case can put another type's change
        // under the same id.
        std::optional<std::pair<EntityType, PendingKind>> queued;
        bool stillQueued;
    };
    // In the last case a list is asked for while x1 is a task: the queued list create matches, but
    // the lists table has no x1, so the answer is false. The case before it is the reverse, with
    // the right row but a create queued for a note.
    const Case cases[] = {
        {"a to-do's create", EntityType::task, EntityType::task, std::pair(EntityType::task, PendingKind::create), true},
        {"a list's create", EntityType::list, EntityType::list, std::pair(EntityType::list, PendingKind::create), true},
        {"edited after it went", EntityType::task, EntityType::task, std::pair(EntityType::task, PendingKind::update),
         false},
        {"deleted: no row", EntityType::task, std::nullopt, std::pair(EntityType::task, PendingKind::create), false},
        {"deleted: a delete queued", EntityType::task, EntityType::task,
         std::pair(EntityType::task, PendingKind::delete_), false},
        {"nothing queued", EntityType::task, EntityType::task, std::nullopt, false},
        {"another type's create under the id", EntityType::task, EntityType::task,
         std::pair(EntityType::note, PendingKind::create), false},
        {"the row of another type under the id", EntityType::list, EntityType::task,
         std::pair(EntityType::list, PendingKind::create), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the id x1, so anything left over from the case before would change the
        // answer.
        startOver();
        const QString id = qs("x1");
        // An empty optional equals neither type, so a case without a row puts nothing.
        if (c.row == EntityType::task)
            put(makeTask(id, qs("L")));
        else if (c.row == EntityType::list)
            put(makeList(id));
        if (c.queued)
            seedPending(c.queued->first, id, c.queued->second);
        EXPECT_EQ(store->read([&](Handle& h) { return Store::createStillQueued(c.type, id, h); }), c.stillQueued);
    }
}

// Runs dropRefusedFileCreate and dropRefusedSettingCreate through the same steps: queue a create,
// record it as sent, perhaps change it again, then refuse it.
TEST_F(StorePushQueueTest, ARefusedFileOrSettingCreateGoesUnlessChangedSinceTheSend)
{
    struct Case {
        const char* name;
        EntityType type;
        bool changedSince;
        // Read only when changedSince is true; in the unchanged cases its value has no effect.
        PendingKind later;
        bool rowStays;
        bool queued;
    };
    // In "file deleted since" only the delete is queued and the test leaves the row in place. The
    // row therefore stays, as the changed path never touches it, while the queued delete is
    // dropped.
    const Case cases[] = {
        {"file unchanged", EntityType::file, false, PendingKind::create, false, false},
        {"file edited since", EntityType::file, true, PendingKind::create, true, true},
        {"file deleted since", EntityType::file, true, PendingKind::delete_, true, false},
        {"setting unchanged", EntityType::setting, false, PendingKind::create, false, false},
        {"setting edited since", EntityType::setting, true, PendingKind::create, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const QString id = qs("x1");
        if (c.type == EntityType::file) {
            FileRecord file;
            file.id = id;
            file.taskID = qs("t1");
            file.listID = qs("L");
            file.name = qs("a.txt");
            file.contentType = qs("text/plain");
            put(file);
            // Gives the file a local path, so that the last check can tell whether the upload
            // record went along with the row.
            store->write([&](Handle& h) { Store::recordFileUpload(id, qs("/tmp/a.txt"), h); });
        } else {
            put(makeSetting(id, kMe, 0));
        }
        seedPending(c.type, id, PendingKind::create);
        // Recorded with generation 1, the same number that the refusal below passes as sent.
        store->recordSentCreate(c.type, id, JSONValue::Object{{qs("id"), JSONValue(id)}}, 1);
        // Queueing a second time moves the generation on from 1, which is how the refusal
        // recognises a newer change. That holds even when the kind is create again, as in the
        // edited cases.
        if (c.changedSince)
            seedPending(c.type, id, c.later);
        const Pending sent{c.type, id, PendingKind::create, 1};
        store->write([&](Handle& h) {
            if (c.type == EntityType::file)
                Store::dropRefusedFileCreate(sent, 1, h);
            else
                Store::dropRefusedSettingCreate(sent, 1, id, h);
        });
        // The revision is read to see whether the row exists; its value doesn't matter here.
        EXPECT_EQ(store->revision(c.type, id).has_value(), c.rowStays);
        EXPECT_EQ(store->pending(c.type, id).has_value(), c.queued);
        // Whichever path is taken, no record of the sent create may remain, even where the create
        // itself stays queued.
        EXPECT_EQ(rows(qs("sent_creates")), 0);
        // The local path must share the row's fate: an edited file still needs it for its upload,
        // and a dropped one must leave none behind.
        if (c.type == EntityType::file)
            store->read([&](Handle& h) { EXPECT_EQ(Store::localPath(id, h).has_value(), c.rowStays); });
    }
}

} // namespace
} // namespace tf::testing
