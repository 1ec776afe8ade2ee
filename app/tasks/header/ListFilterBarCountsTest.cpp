/*
 * Drives a task list through changes to its store and checks that the filter bar on screen agrees
 * with a count made afresh. The fixture fills one list with tags, kinds and file items; `shown`
 * reads the drawn pills and `counted` builds the same strings from the store, so the tests can
 * compare the two without spelling out every number. Within a test the steps or cases share one
 * store, and each starts from what the one before left, so their order matters. drainEvents lets a
 * change reach the pane, and where it is called decides whether the change is heard before or
 * after a list is shown.
 */
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/store/RowCoding.h"
#include "testing/app/TaskListFixture.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tf::testing {
namespace {

using app::Selection;

// The bar of a list with tags, kinds and file items, kept through store
// changes: after each it must show what counting the whole list afresh gives.
class ListFilterBarCounts : public TaskListFixture {
protected:
    // errands is the list under test and work the place to go meanwhile. The rest are ids of
    // to-dos in errands, which the tests rename, move and complete.
    QString errands;
    QString work;
    QString milk;
    QString bread;
    QString plan;
    QString scan;
    QString photo;
    // The one to-do completed at the start and the only holder of #done, so reopening it brings in
    // a tag no open to-do had.
    QString old;

    ListFilterBarCounts()
    {
        addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        work = list(QStringLiteral("Work"));
        milk = task(errands, QStringLiteral("Milk #shop"));
        bread = task(errands, QStringLiteral("Bread #shop #home"));
        plan = task(errands, QStringLiteral("Plan the week #home"));
        scan = task(errands, QStringLiteral("Scan #post"));
        photo = task(errands, QStringLiteral("Photo"));
        old = task(errands, QStringLiteral("Old #done"));
        task(work, QStringLiteral("Report #work"));
        setKind(plan, TaskRecord::Kind::page);
        setKind(scan, TaskRecord::Kind::file);
        setKind(photo, TaskRecord::Kind::file);
        // Only scan gets a file; photo stays a file item holding none until a test adds one. Five
        // items are open at the end: two to-dos, one page and two file items.
        addFile(scan, QStringLiteral("scan.pdf"));
        complete(old);
        drainEvents();
    }

    void setKind(const QString& id, TaskRecord::Kind kind)
    {
        model->engine().tasks().updateTask(id, [kind](TaskRecord& t) { t.setKind(kind); });
    }
    void rename(const QString& id, const QString& title)
    {
        model->engine().tasks().updateTask(id, [&](TaskRecord& t) { t.title = title; });
    }
    // Inserts the record straight into the store, not through the engine. The id is built from the
    // to-do and the name, so adding the same name twice to one to-do would repeat it. The list is
    // fixed to errands, so the to-do has to be one of that list.
    void addFile(const QString& taskID, const QString& name)
    {
        FileRecord f;
        f.id = QStringLiteral("f-") + taskID + name;
        f.revision = 1;
        f.taskID = taskID;
        f.listID = errands;
        f.uploaderID = account.userID;
        f.name = name;
        f.contentType = QStringLiteral("application/octet-stream");
        f.state = FileRecord::ready;
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, f); });
    }

    // Each pill as its title, " *" when on; nothing while the bar is hidden.
    QStringList shown() const
    {
        QStringList out;
        // counted() is empty as well when the bar has no pills, so a hidden bar and a bar of
        // nothing compare equal.
        if (pane->filterBar()->isHidden()) {
            return out;
        }
        for (const QAbstractButton* b : pane->filterPills()) {
            out << b->accessibleName() + (b->isChecked() ? QStringLiteral(" *") : QString());
        }
        return out;
    }
    // The same from a count of every to-do the list has now.
    QStringList counted() const
    {
        const Store& store = model->store();
        // The model's present filter goes in, and the star below follows bar.selected, not that
        // filter. A choice the bar has given up is therefore compared as well.
        const ItemFilter::Bar bar = ItemFilter::bar(store.tasks(errands), model->itemFilter(), store);
        QStringList out;
        for (const ItemFilter::Pill& p : bar.pills) {
            // Must match the pills' accessible names to the letter, two spaces before the count
            // included, as in "All tags  5 *".
            out << p.label + QStringLiteral("  ") + QString::number(p.count)
                    + (p.filter == bar.selected ? QStringLiteral(" *") : QString());
        }
        return out;
    }
};

TEST_F(ListFilterBarCounts, EveryStoreChangeLeavesTheBarAsAFullCountGivesIt)
{
    show(Selection::list(errands));
    ASSERT_EQ(shown(), counted());
    // Milk, Bread, Plan, Scan and Photo are open and Old is done, hence 5. The fixed text also
    // keeps the comparison above from passing on two empty lists.
    ASSERT_EQ(shown().front(), QStringLiteral("All tags  5 *"));

    // Filled by the step that adds the to-do and read by the one that changes its kind, so it has
    // to live outside both.
    QString stamps;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps lean on one another. Milk gains #dairy in the first, is completed, reopened, moved
    // away and moved back, and only then is #dairy chosen and milk completed under it.
    const Step steps[] = {
        {"a rename adds a tag", [&] { rename(milk, QStringLiteral("Milk #shop #dairy")); }},
        {"a rename takes a tag away", [&] { rename(bread, QStringLiteral("Bread #home")); }},
        {"the last carrier of a tag loses it", [&] { rename(bread, QStringLiteral("Bread")); }},
        {"completing", [&] { complete(milk); }},
        {"reopening", [&] { model->engine().tasks().completeTask(milk, false); }},
        {"reopening a completed one with a tag of its own", [&] { model->engine().tasks().completeTask(old, false); }},
        {"a new to-do", [&] { stamps = task(errands, QStringLiteral("Stamps #post #shop")); }},
        {"a kind changed", [&] { setKind(stamps, TaskRecord::Kind::link); }},
        {"deleting", [&] { model->engine().tasks().deleteTask(old); }},
        {"moving to another list", [&] { model->engine().tasks().moveTask(milk, work); }},
        {"moving back", [&] { model->engine().tasks().moveTask(milk, errands); }},
        {"a to-do of another list", [&] { task(work, QStringLiteral("Memo #home")); }},
        {"two to-dos in one turn",
            [&] {
                // Both changes are made before the loop drains events once, so the bar has to take
                // in two changed to-dos together.
                rename(plan, QStringLiteral("Plan #home #week"));
                complete(bread);
            }},
        {"the types side chosen", [&] { model->setItemFilter(ItemFilter::allTypes()); }},
        {"a file added to a file item", [&] { addFile(photo, QStringLiteral("photo.png")); }},
        {"a file type's last item deleted", [&] { model->engine().tasks().deleteTask(photo); }},
        {"a tag chosen", [&] { model->setItemFilter(ItemFilter::tag(QStringLiteral("dairy"))); }},
        {"the chosen tag's last carrier completed", [&] { complete(milk); }},
        {"a whole change", [&] { changed(); }},
        {"every open item done or deleted",
            [&] {
                for (const TaskRecord& t : model->store().tasks(errands)) {
                    // Pages, links and file items are deleted and open to-dos completed, so
                    // nothing is left open while the list still holds done to-dos. Bread is one of
                    // them, and the last step reopens it.
                    if (t.kind() != TaskRecord::Kind::todo) {
                        model->engine().tasks().deleteTask(t.id);
                    } else if (!t.completed) {
                        complete(t.id);
                    }
                }
            }},
        {"one reopened", [&] { model->engine().tasks().completeTask(bread, false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The bar is compared only after the change has been heard; before that it may still show
        // the state of the previous step.
        drainEvents();
        EXPECT_EQ(shown(), counted());
    }
}

// The list counted while another is shown is counted again on its return.
TEST_F(ListFilterBarCounts, ChangesWhileAnotherSelectionShowsAreCountedOnReturn)
{
    struct Case {
        const char* what;
        Selection elsewhere;
    };
    const Case cases[] = {
        {"another list", Selection::list(work)},
        {"a smart list", Selection::smart(SmartList::Today)},
        {"the agents", Selection::smart(SmartList::Agents)},
        {"a search", Selection::search(QStringLiteral("milk"))},
    };
    // Numbers the tag given to milk, from #away1 to #away4, so that a bar kept from an earlier
    // case cannot pass for a fresh one.
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(Selection::list(errands));
        ASSERT_EQ(shown(), counted());
        show(c.elsewhere);
        rename(milk, QStringLiteral("Milk #away%1").arg(++round));
        // Completed, heard, then reopened and heard again: two changes while the list is away that
        // together leave the count as it was.
        complete(bread);
        drainEvents();
        model->engine().tasks().completeTask(bread, false);
        drainEvents();
        show(Selection::list(errands));
        EXPECT_EQ(shown(), counted());
        // Milk alone carries this round's tag, so its pill must count 1. This holds the bar to a
        // known value besides counted().
        EXPECT_TRUE(shown().contains(QStringLiteral("#away%1  1").arg(round))) << shown().join(QStringLiteral(" | ")).toStdString();
    }
}

// A list left and shown again before the store changes takes back what it
// showed; a change meanwhile, heard before or after the return, leaves its
// bar and rows as reading the whole store afresh gives them.
TEST_F(ListFilterBarCounts, AListShownAgainShowsTheStoreAsItStands)
{
    // With done to-dos drawn, the completions below show up as changed rows and not merely as
    // missing ones.
    setShowCompleted(true);
    struct Case {
        const char* what;
        Selection elsewhere;
        std::function<void()> change;
        // Whether the change is heard before the list shows again.
        bool heardAway;
    };
    // What a case changes stays for those after it: milk is done from the third case on. The move
    // takes the first to-do of work, which needs one to be there; the constructor's Report is, and
    // no other case moves one out.
    const Case cases[] = {
        {"nothing changed", Selection::list(work), [] {}, true},
        {"a rename heard away", Selection::list(work), [&] { rename(milk, QStringLiteral("Milk #away")); }, true},
        {"a completion heard on the return", Selection::list(work), [&] { complete(milk); }, false},
        {"a new to-do heard away", Selection::list(work), [&] { task(errands, QStringLiteral("Stamps #post")); }, true},
        {"a move in heard on the return", Selection::list(work),
            [&] { model->engine().tasks().moveTask(model->store().tasks(work).front().id, errands); }, false},
        {"away at a smart list", Selection::smart(SmartList::Today), [&] { rename(plan, QStringLiteral("Plan #week")); },
            true},
        {"away at the agents", Selection::smart(SmartList::Agents), [&] { complete(bread); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(Selection::list(errands));
        show(c.elsewhere);
        c.change();
        // Skipped where the change is to be heard only once the list is shown again.
        if (c.heardAway) {
            drainEvents();
        }
        show(Selection::list(errands));
        // The bar and rows have to be taken before changed(): afterwards shown() and rows() give
        // the fresh reading these are measured against.
        const QStringList bar = shown();
        const QStringList drawn = rows();
        changed();
        EXPECT_EQ(bar, shown());
        EXPECT_EQ(bar, counted());
        EXPECT_EQ(drawn, rows());
    }
}

// Coming from another list or choosing a filter, the bar and the rows are
// read together: the bar still counts what the rows leave out (done to-dos,
// those a filter hides), and the rows show only what they should.
TEST_F(ListFilterBarCounts, TheBarCountsWhatTheRowsLeaveOut)
{
    // The open to-dos by title, in the order the rows are expected. Old is left out because it is
    // done, and the cases add the toggle line and its row themselves.
    const QStringList open{QStringLiteral("Milk #shop"), QStringLiteral("Bread #shop #home"),
        QStringLiteral("Plan the week #home"), QStringLiteral("Scan #post"), QStringLiteral("Photo")};
    struct Case {
        const char* what;
        // Chosen in turn once the list shows.
        std::vector<ItemFilter> filters;
        bool showCompleted;
        QStringList rows;
    };
    // The two cases that choose no filter run before any filter has been set. The tag and the kind
    // expect no toggle line, even with done to-dos shown, since Old, the only done one, is no page
    // and does not hold #shop.
    const Case cases[] = {
        {"everything, done hidden", {}, false, open + QStringList{QStringLiteral("toggle 1 hidden")}},
        {"everything, done shown", {}, true,
            open + QStringList{QStringLiteral("toggle 1 shown"), QStringLiteral("Old #done (done)")}},
        {"a tag", {ItemFilter::tag(QStringLiteral("shop"))}, false,
            {QStringLiteral("Milk #shop"), QStringLiteral("Bread #shop #home")}},
        {"a kind", {ItemFilter::pages()}, true, {QStringLiteral("Plan the week #home")}},
        {"a tag, then everything again", {ItemFilter::tag(QStringLiteral("shop")), ItemFilter::all()}, false,
            open + QStringList{QStringLiteral("toggle 1 hidden")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passing through work makes each case arrive at errands from another list, also when the
        // case before ended there.
        show(Selection::list(work));
        setShowCompleted(c.showCompleted);
        show(Selection::list(errands));
        for (const ItemFilter& filter : c.filters) {
            model->setItemFilter(filter);
            drainEvents();
        }
        EXPECT_EQ(shown(), counted());
        EXPECT_EQ(rows(), c.rows);
        // Changes the bar amends by itself: the rows follow them all the same.
        complete(bread);
        drainEvents();
        EXPECT_EQ(shown(), counted());
        // The match is on the whole text of a row. With done to-dos shown, a completed one is
        // drawn with "(done)" after its title, so the bare title must be gone in that case too.
        EXPECT_FALSE(rows().contains(QStringLiteral("Bread #shop #home")));
        // Puts bread back for the next case, and lets the last check ask for the very rows the
        // case began with, in the same order.
        model->engine().tasks().completeTask(bread, false);
        drainEvents();
        EXPECT_EQ(shown(), counted());
        EXPECT_EQ(rows(), c.rows);
    }
}

} // namespace
} // namespace tf::testing
