/*
 * Checks that the two ways of reading stored to-dos agree. The test creates to-dos through the
 * model's edits, brings each into a known state, then asks a read-at-once object and a
 * read-when-asked object the same questions. It ends by comparing the full list with a direct
 * fetch from the store.
 */
#include "app/automation/facts/window/StoredTasks.h"

#include "app/shell/AppModel.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/AppModelFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tf::testing {
namespace {

class StoredTasksTest : public AppModelFixture {};

// The report's one read of every to-do answers each row as a read of that
// to-do alone does, also for a to-do gone since its row was drawn.
TEST_F(StoredTasksTest, OneReadOfEveryToDoAnswersAsEachToDoReadAlone)
{
    const std::unique_ptr<app::AppModel> model = primary();
    TaskEdits& edits = model->engine().tasks();
    const QString list = addList(*model, QStringLiteral("Groceries"));
    // The three flags are steps applied in this order after creation; the last field is the answer
    // expected from both readers.
    struct Case {
        const char* title;
        bool complete;
        bool reopen;
        bool remove;
        bool completed;
    };
    // Two cases share a title but differ in state, so an answer looked up by title instead of id
    // would fail one of them. The removed to-dos expect false even if they were completed before.
    const Case cases[] = {
        {"open", false, false, false, false},
        {"done", true, false, false, true},
        {"done, then open again", true, true, false, false},
        {"twice the title", false, false, false, false},
        {"twice the title", true, false, false, true},
        {"done, then removed", true, false, true, false},
        {"open, then removed", false, false, true, false},
    };
    QStringList ids;
    for (const Case& c : cases) {
        const QString id = edits.createTask(list, QString::fromUtf8(c.title), {}).id;
        if (c.complete) {
            edits.completeTask(id, true);
        }
        if (c.reopen) {
            edits.completeTask(id, false);
        }
        if (c.remove) {
            edits.deleteTask(id);
        }
        // One id per case, in case order, since the checks below pair ids and cases by index.
        ids << id;
    }

    // The read starts here, so the edits have to be finished by now; a later one might or might
    // not be seen.
    const app::StoredTasks once = app::StoredTasks::readAll(*model);
    const app::StoredTasks alone(*model);
    for (int i = 0; i < ids.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(alone.completed(ids.at(i)), c.completed);
        EXPECT_EQ(once.completed(ids.at(i)), c.completed);
    }
    // An id the store never held answers false on both paths.
    EXPECT_FALSE(once.completed(QStringLiteral("t-never-stored")));
    EXPECT_FALSE(alone.completed(QStringLiteral("t-never-stored")));

    QStringList all;
    for (const TaskRecord& task : once.all()) {
        all << task.id;
    }
    // The expected list comes from the same fetch, so the order is compared as well as the
    // contents.
    QStringList stored;
    for (const TaskRecord& task : model->store().fetchAll<TaskRecord>()) {
        stored << task.id;
    }
    EXPECT_EQ(all, stored) << "every stored to-do, in the store's order";
    EXPECT_TRUE(alone.all().empty()) << "reading each alone keeps none";
}

} // namespace
} // namespace tf::testing
