/*
 * Holds a list amended change by change against the same list read whole from the store. The
 * fixture fills one list with open and done to-dos and selects it, so that model->shownTasks()
 * reads it. The first test walks a table of edits under four sort words: the engine writes an
 * edit, apply() takes the touched ids, and records, places and counts are compared with a fresh
 * read. The edits share one store, so their order matters. The second test calls keepsItsPlace()
 * on records in memory.
 */
#include "app/shell/ShownListTasks.h"

#include "core/sync/OrderEdits.h"
#include "testing/app/TaskListFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tf;
using namespace tf::testing;

namespace {

class ShownListTasksTest : public TaskListFixture {
protected:
    QString groceries = list(QStringLiteral("Groceries"));
    QString other = list(QStringLiteral("Other"));
    QStringList ids;
    QString soap;

    ShownListTasksTest()
    {
        // The tests name these by index: ids[0] is milk, ids[1] Bread, ids[2] apples and ids[3]
        // eggs.
        for (const char* title : {"milk", "Bread", "apples", "eggs"}) {
            ids.append(task(groceries, QString::fromLatin1(title)));
        }
        soap = task(groceries, QStringLiteral("soap"));
        complete(soap);
        complete(task(groceries, QStringLiteral("tea")));
        model->setSelection(app::Selection::list(groceries));
    }
    static QStringList titles(const std::vector<TaskRecord>& tasks)
    {
        QStringList out;
        for (const TaskRecord& t : tasks) {
            out.append(t.title);
        }
        return out;
    }
    // The ids of the open to-dos, then of the done ones.
    static QStringList placed(const app::SelectionContents::Shown& shown)
    {
        QStringList out;
        // The same numbering as Change::was and Change::now, so an index here is a place: with
        // four open to-dos the first done one is at 4.
        for (const std::vector<TaskRecord>* tasks : {&shown.open, &shown.done}) {
            for (const TaskRecord& t : *tasks) {
                out.append(t.id);
            }
        }
        return out;
    }
    static std::optional<qsizetype> placeIn(const QStringList& ids, const QString& id)
    {
        const qsizetype at = ids.indexOf(id);
        return at < 0 ? std::nullopt : std::optional<qsizetype>(at);
    }
    void rename(const QString& id, const QString& title)
    {
        model->engine().tasks().updateTask(id, [&](TaskRecord& t) { t.title = title; });
    }
};

} // namespace

// Each change, applied to what the list showed, gives what a full read of
// the list gives afterwards, under every sort.
TEST_F(ShownListTasksTest, AppliedChangesMatchAFullRead)
{
    struct Change {
        const char* what;
        std::function<QStringList()> change; // the ids it touched
    };
    // Each row works on what the rows above it left: the reopening needs the completion, and the
    // last row needs soap still done. The lambdas hold ids by reference, so they see the new id
    // put into ids[1] after each sort.
    const Change changes[] = {
        {"a rename", [&] { rename(ids[1], QStringLiteral("zucchini")); return QStringList{ids[1]}; }},
        {"a move beside another to-do",
            [&] {
                // The same place as the last one: the ids decide.
                const QString last = model->store().fetch<TaskRecord>(ids[3])->position;
                model->engine().tasks().updateTask(ids[0], [&](TaskRecord& t) { t.position = last; });
                return QStringList{ids[0]};
            }},
        {"a move to the top",
            [&] {
                model->engine().tasks().updateTask(ids[3], [](TaskRecord& t) { t.position = QStringLiteral("0"); });
                return QStringList{ids[3]};
            }},
        {"a done one completed later",
            [&] {
                // Soap is done already, so just its place among the done ones can change; the far
                // date is later than any completion made while the test runs.
                model->engine().tasks().updateTask(soap, [](TaskRecord& t) {
                    t.completedAt = QStringLiteral("2999-01-01T00:00:00.000Z");
                });
                return QStringList{soap};
            }},
        {"a completion", [&] { complete(ids[2]); return QStringList{ids[2]}; }},
        {"a reopening", [&] { model->engine().tasks().completeTask(ids[2], false); return QStringList{ids[2]}; }},
        {"a new to-do", [&] { return QStringList{task(groceries, QStringLiteral("Figs"))}; }},
        {"a move to another list", [&] { model->engine().tasks().moveTask(ids[3], other); return QStringList{ids[3]}; }},
        {"one of another list", [&] { return QStringList{task(other, QStringLiteral("Elsewhere"))}; }},
        {"a deletion", [&] { model->engine().tasks().deleteTask(ids[1]); return QStringList{ids[1]}; }},
        {"several at once",
            [&] {
                // Milk leaves the open side, soap joins it, apples gets a new title and Grapes is
                // new, so one apply() has to shift places on both sides.
                complete(ids[0]);
                rename(ids[2], QStringLiteral("Dates"));
                model->engine().tasks().completeTask(soap, false);
                return QStringList{ids[0], ids[2], soap, task(groceries, QStringLiteral("Grapes"))};
            }},
    };
    // The empty word writes no preference and comes first, before the others store one. The manual
    // order mentions just eggs and milk, so the rest have to be placed without a mention.
    for (const char* sort : {"", "alpha", "recent", "manual"}) {
        if (*sort) {
            model->engine().order().writeListPreference(groceries, QString::fromLatin1(sort), {ids[3], ids[0]});
        }
        // Made once per sort and carried through the whole table, so an error left by one change
        // can still show after the next ones.
        app::ShownListTasks shown(groceries, model->shownTasks(), model->store().preference(groceries));
        for (const Change& c : changes) {
            const QStringList before = placed(shown.records());
            const auto openWas = static_cast<qsizetype>(shown.records().open.size());
            // Never searched before the change, unlike `shown`.
            app::ShownListTasks unsearched(groceries, model->shownTasks(), model->store().preference(groceries));
            // The edit comes after `before` and `unsearched` are taken, since both must hold the
            // list as it was. The id of a new to-do is known only from what this returns.
            const QStringList touched = c.change();
            const app::ShownListTasks::Changes told = shown.apply(QSet<QString>(touched.begin(), touched.end()), model->store());
            const app::ShownListTasks::Changes toldUnsearched
                = unsearched.apply(QSet<QString>(touched.begin(), touched.end()), model->store());
            EXPECT_TRUE(unsearched.records() == shown.records()) << sort << ": " << c.what;
            ASSERT_EQ(toldUnsearched.size(), told.size()) << sort << ": " << c.what;
            for (const auto& [id, change] : told) {
                EXPECT_EQ(toldUnsearched.at(id).was, change.was) << sort << ": " << c.what;
                EXPECT_EQ(toldUnsearched.at(id).now, change.now) << sort << ": " << c.what;
            }
            const app::SelectionContents::Shown read = model->shownTasks();
            EXPECT_EQ(titles(shown.records().open), titles(read.open)) << sort << ": " << c.what;
            EXPECT_EQ(titles(shown.records().done), titles(read.done)) << sort << ": " << c.what;
            EXPECT_TRUE(shown.records() == read) << sort << ": " << c.what;
            EXPECT_EQ(told.empty(), QString::fromLatin1(c.what) == QStringLiteral("one of another list")) << c.what;
            // Where each changed to-do was and is, and where every shown one is.
            const QStringList after = placed(read);
            for (const auto& [id, change] : told) {
                EXPECT_EQ(change.was, placeIn(before, id)) << sort << ": " << c.what;
                EXPECT_EQ(change.now, placeIn(after, id)) << sort << ": " << c.what;
                // A to-do moved to another list is still stored, yet has to come back without a
                // task, just as a deleted one does.
                EXPECT_EQ(change.task.has_value(), change.now.has_value()) << sort << ": " << c.what;
            }
            // Looking up every shown to-do also leaves `shown` with an index that the next apply()
            // has to keep right.
            for (qsizetype i = 0; i < after.size(); ++i) {
                EXPECT_EQ(shown.placeOf(after[i]), std::optional<qsizetype>(i)) << sort << ": " << c.what;
            }
            EXPECT_EQ(shown.openBefore(), openWas) << sort << ": " << c.what;
            EXPECT_EQ(shown.doneBefore(), before.size() - openWas) << sort << ": " << c.what;
        }
        // Back to the same to-dos for the next sort.
        model->engine().tasks().completeTask(ids[2], false);
        model->engine().tasks().completeTask(ids[0], false);
        complete(soap);
        // Bread was deleted, so a new to-do takes its place in ids under a new id. Figs and Grapes
        // stay, which makes the list longer for the next sort; the expectations come from reads,
        // not from fixed counts.
        ids[1] = task(groceries, QStringLiteral("Bread"));
        model->engine().tasks().moveTask(ids[3], groceries);
    }
}

TEST_F(ShownListTasksTest, AToDoKeepsItsPlaceUnlessItsSortLooksAtWhatChanged)
{
    const TaskRecord was = *model->store().fetch<TaskRecord>(ids[0]);
    const auto with = [&](const std::function<void(TaskRecord&)>& change) {
        TaskRecord now = was;
        change(now);
        return now;
    };
    const TaskRecord renamed = with([](TaskRecord& t) { t.title = QStringLiteral("oat milk"); });
    const TaskRecord moved = with([](TaskRecord& t) { t.position = QStringLiteral("zzzz"); });
    const TaskRecord starred = with([](TaskRecord& t) { t.starred = true; });
    const TaskRecord ticked = with([](TaskRecord& t) { t.completed = true; });
    const TaskRecord elsewhere = with([&](TaskRecord& t) { t.listID = other; });
    struct Case {
        const char* sort; // empty: no preference
        const TaskRecord& now;
        bool keeps;
    };
    // Without a preference the position decides, under alpha the title, and under manual the
    // preference's ids, so neither a new title nor a new position matters there. Ticking changes
    // sides and moving changes lists, which loses the place even where the order itself would
    // stay.
    const Case cases[] = {
        {"", renamed, true},
        {"", moved, false},
        {"", starred, true},
        {"alpha", renamed, false},
        {"alpha", moved, true},
        {"recent", moved, true},
        {"manual", moved, true},
        {"manual", renamed, true},
        {"", ticked, false},
        {"manual", elsewhere, false},
    };
    for (const Case& c : cases) {
        std::optional<ListPreferenceRecord> preference;
        if (*c.sort) {
            preference = ListPreferenceRecord();
            preference->sort = QString::fromLatin1(c.sort);
        }
        EXPECT_EQ(app::ShownListTasks::keepsItsPlace(was, c.now, preference), c.keeps)
            << c.sort << " " << c.now.title.toStdString() << " " << c.now.position.toStdString();
    }
}
