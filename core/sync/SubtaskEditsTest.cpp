/*
 * Runs the subtask edits against a local store and checks the stored rows, the queue entries and
 * the errors. Most tests seed rows directly with put helpers, which leave no queue entry, then
 * perform an edit and look at what it queued. Tests of refused edits take a snapshot of the state
 * through everything() beforehand and expect it unchanged afterwards. Nesting and promoting are
 * also checked for their effects on the parent's page, the order of the list and the undo log.
 */
#include "core/sync/SubtaskEdits.h"

#include "core/model/values/FractionalIndex.h"
#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SampleIds.h"
#include "core/sync/PageReads.h"
#include "platform/sql/SqlError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;
using testing::makeTask;
using testing::QueueRow;

using testing::kList;
using testing::kTask;

class SubtaskEditsTest : public testing::LocalEditFixture {
protected:
    // The base setup has to run first, since it prepares the store that the put calls write to.
    // Every test then starts with two lists and one open to-do, kTask, in kList at key a0; tests
    // that count rows or fill the list rely on that one to-do.
    void SetUp() override
    {
        LocalEditFixture::SetUp();
        put(makeList(kList));
        put(makeList(QStringLiteral("l2")));
        putTask(kTask, kList, QStringLiteral("a0"));
    }

    // Seeds a subtask as if it had come from the server: revision 5, while addSubtask creates with
    // 0. The title is always "Sub " plus the id, which later tests compare against, and the list
    // is kList even when the to-do sits in another list.
    SubtaskRecord putSubtask(const QString& id, const QString& position, const QString& taskID = kTask,
                             bool completed = false)
    {
        const SubtaskRecord s(id, 5, taskID, kList, QStringLiteral("Sub ") + id, completed, position, kMe);
        put(s);
        return s;
    }

    // The row must exist, as the empty optional is not checked; tests that expect a missing row
    // call fetch themselves.
    SubtaskRecord subtask(const QString& id) { return *store->fetch<SubtaskRecord>(id); }

    // Gives entries such as "s1=a0" in stored order, used as the message when an order check
    // fails.
    QStringList keys(const QString& taskID = kTask)
    {
        QStringList result;
        for (const SubtaskRecord& s : store->subtasks(taskID))
            result.append(s.id + QLatin1Char('=') + s.position);
        return result;
    }

    // Equal keys that a reorder between them must renew.
    void seedSubtasksWithEqualKeys(int n)
    {
        putMany<SubtaskRecord>(n, [](int i) {
            // Ids are padded to three digits, s000, s001 and so on, so that their text order
            // matches their number order while the position keys are all the same.
            return SubtaskRecord(QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0')), 5, kTask, kList,
                                 QStringLiteral("seeded"), false, QStringLiteral("a0"), std::nullopt);
        });
    }
};

// translate returns the source text when no translation is installed, so the tests can compare
// with the English sentence.
const QString kNeedsTitle = QStringLiteral("A subtask needs a title");

// Keys are compared as bounds rather than exact values, because any key in the gap is a valid
// answer: before s2 must lie between a0 and a2. An exact key is expected just for the first
// subtask, which gets a0 from either end.
TEST_F(SubtaskEditsTest, AddPlacesTheNewKeyAmongTheSiblings)
{
    struct Case {
        const char* name;
        bool withSiblings;
        Placement placement;
        std::optional<QString> after;  // key the new one must be above
        std::optional<QString> before; // key the new one must be below
        std::optional<QString> exact;
    };
    const Case cases[] = {
        {"first, at the top", false, Placement::top(), {}, {}, QStringLiteral("a0")},
        {"first, at the bottom", false, Placement::bottom(), {}, {}, QStringLiteral("a0")},
        {"top", true, Placement::top(), {}, QStringLiteral("a0"), {}},
        {"bottom", true, Placement::bottom(), QStringLiteral("a2"), {}, {}},
        {"before the second", true, Placement::before(QStringLiteral("s2")), QStringLiteral("a0"),
         QStringLiteral("a2"), {}},
        {"before the first", true, Placement::before(QStringLiteral("s1")), {}, QStringLiteral("a0"), {}},
        {"after the first", true, Placement::after(QStringLiteral("s1")), QStringLiteral("a0"),
         QStringLiteral("a2"), {}},
        {"after the last", true, Placement::after(QStringLiteral("s2")), QStringLiteral("a2"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the rows of the previous case so that the siblings can be seeded again under the
        // same ids.
        testing::clearTables(*store, {"subtasks"});
        if (c.withSiblings) {
            putSubtask(QStringLiteral("s1"), QStringLiteral("a0"));
            putSubtask(QStringLiteral("s2"), QStringLiteral("a2"));
        }
        const SubtaskRecord made = subtasks().addSubtask(kTask, QStringLiteral("New"), false, c.placement,
                                                         QStringLiteral("new"));
        if (c.exact) {
            EXPECT_EQ(made.position, *c.exact);
        }
        if (c.after) {
            EXPECT_GT(made.position, *c.after);
        }
        if (c.before) {
            EXPECT_LT(made.position, *c.before);
        }
        // The returned record has to equal the stored row in full, not merely in its position.
        EXPECT_EQ(subtask(QStringLiteral("new")), made);
        // Clearing the table would leave the queue entry of "new" behind. Deleting a subtask that
        // was never sent removes both, so the next case can create the same id again.
        subtasks().deleteSubtask(QStringLiteral("new"));
    }
}

TEST_F(SubtaskEditsTest, AddStoresTheTrimmedTitleWithTheToDosListAndQueuesItsCreate)
{
    // Spaces, tabs and newlines go from both ends. The call names just the to-do, so kList in the
    // expected record shows that the list was copied from it.
    const SubtaskRecord made = subtasks().addSubtask(kTask, QStringLiteral("  \tMilk \n"), true,
                                                     Placement::bottom(), QStringLiteral("s1"));
    EXPECT_EQ(made, SubtaskRecord(QStringLiteral("s1"), 0, kTask, kList, QStringLiteral("Milk"), true,
                                  QStringLiteral("a0"), kMe));
    EXPECT_EQ(subtask(QStringLiteral("s1")), made);
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s1"))->kind, QStringLiteral("create"));
    // No length limit on subtask titles.
    const QString longTitle(3000, QLatin1Char('x'));
    EXPECT_EQ(subtasks().addSubtask(kTask, longTitle, false, Placement::bottom(), QStringLiteral("s2")).title,
              longTitle);
}

// Each case breaks one more rule than it reports where possible: the first has both a missing
// to-do and a blank title, and the to-do wins. The placement target is looked at last.
TEST_F(SubtaskEditsTest, AddFailuresComeInOrderAndWriteNothing)
{
    putSubtask(QStringLiteral("s1"), QStringLiteral("a0"));
    struct Case {
        const char* name;
        QString taskID;
        QString title;
        Placement placement;
        QString id;
        EngineError error;
    };
    const Case cases[] = {
        {"missing to-do before a blank title", QStringLiteral("nope"), QStringLiteral(" \n"),
         Placement::bottom(), QStringLiteral("n1"), EngineError::notFound(QStringLiteral("nope"))},
        {"blank title", kTask, QStringLiteral(" \n\t "), Placement::bottom(), QStringLiteral("n1"),
         EngineError::invalid(kNeedsTitle)},
        {"target not a sibling", kTask, QStringLiteral("X"), Placement::after(QStringLiteral("zz")),
         QStringLiteral("n1"), EngineError::notFound(QStringLiteral("zz"))},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure([&] { subtasks().addSubtask(c.taskID, c.title, false, c.placement, c.id); }), c.error);
        EXPECT_EQ(everything(), before);
    }
    // A duplicate id is the database's error, rolled back whole.
    EXPECT_THROW(subtasks().addSubtask(kTask, QStringLiteral("X"), false, Placement::bottom(),
                                    QStringLiteral("s1")),
                 sql::SqlError);
    EXPECT_EQ(everything(), before);
}

TEST_F(SubtaskEditsTest, AToDoTakesFiveHundredSubtasksAndRefusesTheNextWithTheLimitSentence)
{
    // 499 seeded rows plus x1 make exactly 500, which is still allowed; x2 would be number 501 and
    // is refused. Seeding directly avoids 499 queued creates.
    seedSubtasksWithEqualKeys(499);
    EXPECT_EQ(failure([&] {
        subtasks().addSubtask(kTask, QStringLiteral("500th"), false, Placement::top(), QStringLiteral("x1"));
    }), std::nullopt);
    const QString before = everything();
    EXPECT_EQ(failure([&] {
        subtasks().addSubtask(kTask, QStringLiteral("501st"), false, Placement::top(), QStringLiteral("x2"));
    }), EngineError::invalid(QStringLiteral("This to-do is full (at most 500).")));
    EXPECT_EQ(everything(), before);
}

// Unchanged values still count as edits: the new title equals the seeded "Sub s1", and the done
// flag was false already.
TEST_F(SubtaskEditsTest, RenameTickAndDeleteWriteAndQueueEvenWhenUnchanged)
{
    putSubtask(QStringLiteral("s1"), QStringLiteral("a0"));
    subtasks().renameSubtask(QStringLiteral("s1"), QStringLiteral("Sub s1"));
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s1")), (QueueRow{QStringLiteral("update"), 1, 1}));
    subtasks().setSubtask(QStringLiteral("s1"), false);
    // The second edit joins the first in one queue row instead of adding another: its first number
    // goes from 1 to 2 while the last stays 1.
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s1")), (QueueRow{QStringLiteral("update"), 2, 1}));

    subtasks().renameSubtask(QStringLiteral("s1"), QStringLiteral("\n Eggs  "));
    subtasks().setSubtask(QStringLiteral("s1"), true);
    EXPECT_EQ(subtask(QStringLiteral("s1")).title, QStringLiteral("Eggs"));
    EXPECT_TRUE(subtask(QStringLiteral("s1")).completed);

    subtasks().deleteSubtask(QStringLiteral("s1"));
    EXPECT_FALSE(store->fetch<SubtaskRecord>(QStringLiteral("s1")));
    // The subtask was seeded with a revision, so its delete has to be queued for sending, unlike
    // that of a subtask whose create is still waiting.
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s1"))->kind, QStringLiteral("delete"));
}

// The create, the rename and the delete cancel out, since nothing was sent that would have to be
// taken back. The bases table must be empty as well, or a leftover would outlive its subtask.
TEST_F(SubtaskEditsTest, DeletingAnUnsentSubtaskLeavesNoTraceInTheQueue)
{
    subtasks().addSubtask(kTask, QStringLiteral("Draft"), false, Placement::bottom(), QStringLiteral("s1"));
    subtasks().renameSubtask(QStringLiteral("s1"), QStringLiteral("Draft 2"));
    subtasks().deleteSubtask(QStringLiteral("s1"));
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_EQ(rows("bases"), 0);
    EXPECT_EQ(rows("subtasks"), 0);
}

// The rename is the one edit here with input of its own to check, and that check comes before the
// lookup: a blank title for "gone" reports the title, and a good title reports the missing id.
TEST_F(SubtaskEditsTest, EditsOfAMissingSubtaskAndBlankRenamesFailInTheirOrder)
{
    const QString before = everything();
    struct Case {
        const char* name;
        std::function<void()> operation;
        EngineError error;
    };
    const Case cases[] = {
        {"rename, blank before missing", [&] { subtasks().renameSubtask(QStringLiteral("gone"), QStringLiteral(" ")); },
         EngineError::invalid(kNeedsTitle)},
        {"rename", [&] { subtasks().renameSubtask(QStringLiteral("gone"), QStringLiteral("X")); },
         EngineError::notFound(QStringLiteral("gone"))},
        {"tick", [&] { subtasks().setSubtask(QStringLiteral("gone"), true); },
         EngineError::notFound(QStringLiteral("gone"))},
        {"delete", [&] { subtasks().deleteSubtask(QStringLiteral("gone")); },
         EngineError::notFound(QStringLiteral("gone"))},
        {"reorder", [&] { subtasks().reorderSubtask(QStringLiteral("gone"), Placement::top()); },
         EngineError::notFound(QStringLiteral("gone"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.operation), c.error);
        EXPECT_EQ(everything(), before);
    }
}

// Between s1 and s2 there is no room, as both have a0. So s2 and s3 first get new keys above a0,
// and s4 then takes one between s1 and the new key of s2. The first sibling of the equal run keeps
// its key.
TEST_F(SubtaskEditsTest, ReorderRenewsCollidingSiblingsInWritesOfTheirOwnThenMovesTheSubtask)
{
    putSubtask(QStringLiteral("s1"), QStringLiteral("a0"));
    putSubtask(QStringLiteral("s2"), QStringLiteral("a0"));
    putSubtask(QStringLiteral("s3"), QStringLiteral("a0"));
    putSubtask(QStringLiteral("s4"), QStringLiteral("a5"));

    subtasks().reorderSubtask(QStringLiteral("s4"), Placement::after(QStringLiteral("s1")));

    const std::vector<SubtaskRecord> order = store->subtasks(kTask);
    QStringList ids;
    for (const SubtaskRecord& s : order)
        ids.append(s.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("s1"), QStringLiteral("s4"), QStringLiteral("s2"),
                                QStringLiteral("s3")}));
    // Strictly ascending keys are required, not just the right order of ids, because equal keys
    // could still come out in this order by chance of their ids.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1].position, order[i].position) << keys().join(u' ').toStdString();
    // The renewed siblings were queued before the moved one.
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s2"))->seq, 1);
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s3"))->seq, 2);
    EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s4"))->seq, 3);
    // s1 kept a0, so it must not have been queued at all.
    EXPECT_FALSE(queued(EntityType::subtask, QStringLiteral("s1")));
}

// The moved subtask is not among its own possible targets, so placing s1 before s1 reports s1 as
// not found. The subtask "other" exists but belongs to t2, and is refused in the same way.
TEST_F(SubtaskEditsTest, ReorderRelativeToItselfOrAnotherToDosSubtaskOrOnABrokenKeyFails)
{
    putTask(QStringLiteral("t2"), kList, QStringLiteral("a1"));
    putSubtask(QStringLiteral("s1"), QStringLiteral("a0"));
    putSubtask(QStringLiteral("s2"), QStringLiteral("a1"));
    putSubtask(QStringLiteral("other"), QStringLiteral("a0"), QStringLiteral("t2"));
    const QString before = everything();
    EXPECT_EQ(failure([&] { subtasks().reorderSubtask(QStringLiteral("s1"), Placement::before(QStringLiteral("s1"))); }),
              EngineError::notFound(QStringLiteral("s1")));
    EXPECT_EQ(failure([&] { subtasks().reorderSubtask(QStringLiteral("s1"), Placement::after(QStringLiteral("other"))); }),
              EngineError::notFound(QStringLiteral("other")));
    EXPECT_EQ(everything(), before);

    // The column is changed directly, past the edits, so the earlier snapshot no longer matches
    // and the check below counts pending entries instead. Moving s1 to the bottom needs the key of
    // s2, the last sibling, and "!!" is no valid key.
    testing::setColumn(*store, QStringLiteral("subtasks"), QStringLiteral("s2"), QStringLiteral("position"), QStringLiteral("!!"));
    EXPECT_THROW(subtasks().reorderSubtask(QStringLiteral("s1"), Placement::bottom()),
                 FractionalIndex::InvalidKey);
    EXPECT_EQ(pendingCount(), 0);
}

// The first case is both missing and its own parent, and shows that the lookup comes before the
// comparison of the two ids. The missing parent comes last because it is found by addSubtask,
// after the checks on the to-do itself.
TEST_F(SubtaskEditsTest, NestChecksInOrderBeforeWritingAnything)
{
    putTask(QStringLiteral("t2"), kList, QStringLiteral("a1"));
    // Gives t2 a subtask, which is what makes it unfit for nesting.
    putSubtask(QStringLiteral("s1"), QStringLiteral("a0"), QStringLiteral("t2"));
    const QString before = everything();
    struct Case {
        const char* name;
        QString task;
        QString parent;
        EngineError error;
    };
    const Case cases[] = {
        {"missing under itself", QStringLiteral("nope"), QStringLiteral("nope"),
         EngineError::notFound(QStringLiteral("nope"))},
        {"under itself", kTask, kTask, EngineError::invalid(QStringLiteral("A to-do can't be its own subtask"))},
        {"with subtasks", QStringLiteral("t2"), kTask,
         EngineError::invalid(QStringLiteral("A to-do with subtasks can't become a subtask"))},
        {"missing parent", kTask, QStringLiteral("gone"), EngineError::notFound(QStringLiteral("gone"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure([&] { subtasks().nestTask(c.task, c.parent); }), c.error);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(SubtaskEditsTest, ADoneToDoNestedBecomesADoneSubtaskAtTheBottomAndIsDeletedLikeAnyToDo)
{
    // The to-do lies in l2 while its new parent lies in kList, so the list id checked below can
    // come from the parent alone.
    putTask(QStringLiteral("done"), QStringLiteral("l2"), QStringLiteral("a0"), false, true);
    putSubtask(QStringLiteral("s1"), QStringLiteral("a3"));

    const SubtaskRecord made = subtasks().nestTask(QStringLiteral("done"), kTask);

    // The parent's page shows every subtask it did not show yet, the new one last.
    const std::optional<PageRecord> page = PageReads::page(*store, kTask);
    ASSERT_TRUE(page);
    QStringList placed;
    // A block without a reference becomes an empty string, so an extra block of another kind would
    // make the comparison fail instead of going unnoticed.
    for (const PageBlock& block : PageBase::blocksOf(page->body))
        placed.append(block.ref.value_or(QString()));
    // s1 was seeded without touching the page, so nesting had to add it too, ahead of the new
    // subtask.
    EXPECT_EQ(placed, QStringList({QStringLiteral("s1"), made.id}));
    EXPECT_TRUE(made.completed);
    EXPECT_EQ(made.title, QStringLiteral("To-do done"));
    EXPECT_EQ(made.listID, kList);
    EXPECT_GT(made.position, QStringLiteral("a3"));
    EXPECT_EQ(store->subtasks(kTask).back(), made);
    EXPECT_EQ(queued(EntityType::subtask, made.id)->kind, QStringLiteral("create"));
    EXPECT_FALSE(store->fetch<TaskRecord>(QStringLiteral("done")));
    EXPECT_EQ(queued(EntityType::task, QStringLiteral("done"))->kind, QStringLiteral("delete"));
    // The entry shows that the nested to-do went through the ordinary delete and its undo log.
    EXPECT_EQ(rows("undo_log", "entity_id", QStringLiteral("done")), 1);
}

// The setting decides where createTaskImpl first puts the new to-do, but the final place must be
// the same for both values: first, parent, new one, last.
TEST_F(SubtaskEditsTest, ADoneSubtaskPromotedBecomesACompletedToDoRightAfterItsParentInItsCurrentList)
{
    struct Case {
        const char* name;
        QString setting;
    };
    const Case cases[] = {{"new to-dos at the top", QStringLiteral("top")},
                          {"new to-dos at the bottom", QStringLiteral("bottom")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same ids, so the store is reset, and the lists from SetUp have to be
        // put again.
        startOver();
        put(makeList(kList));
        put(makeList(QStringLiteral("l2")));
        SettingRecord setting;
        setting.id = QStringLiteral("set1");
        setting.revision = 5;
        setting.userID = kMe;
        setting.key = QStringLiteral("new_todo_position");
        setting.value = c.setting;
        put(setting);
        putTask(QStringLiteral("first"), QStringLiteral("l2"), QStringLiteral("a0"));
        putTask(kTask, QStringLiteral("l2"), QStringLiteral("a1"));
        putTask(QStringLiteral("last"), QStringLiteral("l2"), QStringLiteral("a2"));
        // The parent moved to l2 after the subtask copied l1.
        putSubtask(QStringLiteral("s1"), QStringLiteral("a0"), kTask, true);

        const TaskRecord made = subtasks().promoteSubtask(QStringLiteral("s1"));

        EXPECT_EQ(made.listID, QStringLiteral("l2"));
        EXPECT_EQ(made.title, QStringLiteral("Sub s1"));
        EXPECT_TRUE(made.completed);
        // A promoted subtask becomes a new record with a fresh id, so the queue holds a delete for
        // the old one and a create for the new one.
        EXPECT_NE(made.id, QStringLiteral("s1"));
        QStringList ids;
        for (const TaskRecord& t : store->tasks(QStringLiteral("l2")))
            ids.append(t.id);
        EXPECT_EQ(ids, (QStringList{QStringLiteral("first"), kTask, made.id, QStringLiteral("last")}));
        EXPECT_FALSE(store->fetch<SubtaskRecord>(QStringLiteral("s1")));
        EXPECT_EQ(queued(EntityType::subtask, QStringLiteral("s1"))->kind, QStringLiteral("delete"));
        EXPECT_EQ(queued(EntityType::task, made.id)->kind, QStringLiteral("create"));
    }
}

// kTask from SetUp plus 9,999 seeded to-dos fill kList to exactly 10,000, so the promoted one
// would be number 10,001. The create is refused before the subtask is deleted, which is why the
// snapshot still matches.
TEST_F(SubtaskEditsTest, PromoteOfAMissingSubtaskOrIntoAFullListFails)
{
    EXPECT_EQ(failure([&] { subtasks().promoteSubtask(QStringLiteral("gone")); }),
              EngineError::notFound(QStringLiteral("gone")));
    putSubtask(QStringLiteral("s1"), QStringLiteral("a0"));
    putMany<TaskRecord>(9999, [](int i) {
        TaskRecord task = testing::makeTask(QStringLiteral("f%1").arg(i), kList);
        task.title = QStringLiteral("seeded");
        task.position = QStringLiteral("b0");
        return task;
    });
    const QString before = everything();
    EXPECT_EQ(failure([&] { subtasks().promoteSubtask(QStringLiteral("s1")); }),
              EngineError::invalid(QStringLiteral("This list is full (at most 10,000).")));
    EXPECT_EQ(everything(), before);
}

} // namespace
} // namespace tf
