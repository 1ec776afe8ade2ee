/*
 * Checks which rows the list pane draws for each kind of selection, and how single rows compare,
 * key and measure themselves. The fixture tests put to-dos in a store, show a selection and
 * compare the drawn rows as short strings, where a header starts with "# " and an empty text with
 * "empty: ". The last test builds rows directly and needs no store or pane.
 */
#include "app/tasks/list/TaskListRow.h"
#include "core/present/EmptyState.h"
#include "testing/app/TaskListFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using app::TaskListRow;

namespace {

class TaskListRows : public TaskListFixture {
protected:
    // A pending invitation to a list that already holds a to-do.
    QString invitedList()
    {
        ListRecord invited = makeList(QStringLiteral("l-invited"));
        invited.title = QStringLiteral("Trip");
        MembershipRecord pending = makeMembership(QStringLiteral("m-invited"), account.userID, invited.id);
        pending.status = QStringLiteral("invited");
        pending.role = QStringLiteral("editor");
        // No user with this id is added here, and the invitation row expected below names the
        // inviter as "Someone".
        pending.invitedByID = QStringLiteral("u-nobody");
        // The list is not empty, so the invitation case also shows that a to-do in it gets no row
        // while the membership is pending.
        TaskRecord packed = makeTask(QStringLiteral("t-packed"), invited.id);
        packed.title = QStringLiteral("Pack");
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, invited);
            RowCoding::insert(h, pending);
            RowCoding::insert(h, packed);
        });
        return invited.id;
    }
};

} // namespace

// Runs one store through a table of selections, checking the rows together with the table's inset
// and rule gap. The cases share one pane, so each starts from the state the one before left.
TEST_F(TaskListRows, EverySelectionKindDrawsItsRows)
{
    const QString inbox = addInbox(*model);
    const QString groceries = list(QStringLiteral("Groceries"));
    const QString empty = list(QStringLiteral("Empty"));
    // Milk is the one to-do the starred case expects, under the header of its list.
    task(groceries, QStringLiteral("Milk"), true);
    task(groceries, QStringLiteral("Bread"));
    // Completed in the order Eggs, Jam, Tea, and expected back as Tea, Jam, Eggs: the last one
    // completed comes first.
    for (const char* done : {"Eggs", "Jam", "Tea"}) {
        complete(task(groceries, QString::fromLatin1(done)));
    }
    task(inbox, QStringLiteral("Call Ann about milk"));
    const QString invited = invitedList();

    struct Case {
        const char* what;
        Selection selection;
        bool showCompleted;
        QStringList rows;
        int bottomInset;
        double ruleGap;
    };
    const QString inboxText = QStringLiteral("empty: ") + EmptyState::inbox();
    const auto smartEmpty = [](SmartList s) { return QStringLiteral("empty: ") + EmptyState::text(s); };
    // The inset is 0 only where the hidden toggle is the last row, and 40 elsewhere. The rule gap
    // is 24 only where done rows are listed. The completed smart list shows its done rows without
    // a toggle, and an ordinary empty list has no row at all, not even a text.
    const Case cases[] = {
        {"a list, completed hidden", Selection::list(groceries), false, {"Milk", "Bread", "toggle 3 hidden"}, 0, 0},
        {"a list, completed shown", Selection::list(groceries), true,
            {"Milk", "Bread", "toggle 3 shown", "Tea (done)", "Jam (done)", "Eggs (done)"}, 40, 24},
        {"an ordinary empty list", Selection::list(empty), false, {}, 40, 0},
        {"the starred smart list", Selection::smart(SmartList::Starred), false, {"# Groceries", "Milk"}, 40, 0},
        {"the completed smart list", Selection::smart(SmartList::Completed), true,
            {"Tea (done)", "Jam (done)", "Eggs (done)"}, 40, 24},
        {"an empty smart list", Selection::smart(SmartList::Today), false, {smartEmpty(SmartList::Today)}, 40, 0},
        {"a search with hits", Selection::search(QStringLiteral("milk")), false,
            {"# Inbox", "Call Ann about milk", "# Groceries", "Milk"}, 40, 0},
        {"a search without hits", Selection::search(QStringLiteral("zebra")), false, {"empty: Nothing found."}, 40, 0},
        {"a pending invitation", Selection::list(invited), false, {"invite: Someone editor"}, 40, 0},
    };
    for (const Case& c : cases) {
        // The pane only offers a flip and keeps its setting between cases, so it is flipped only
        // when it differs from what the case needs.
        if (pane->showCompleted() != c.showCompleted) {
            pane->toggleShowCompleted();
        }
        show(c.selection);
        EXPECT_EQ(rows(), c.rows) << c.what;
        EXPECT_EQ(table().numberOfRows(), static_cast<int>(c.rows.size())) << c.what;
        EXPECT_EQ(table().bottomInset(), c.bottomInset) << c.what;
        EXPECT_EQ(table().ruleGap(), c.ruleGap) << c.what;
    }
}

// No to-do is added, so each selection must come down to a single text row. Unlike the ordinary
// empty list above, the inbox has a text of its own.
TEST_F(TaskListRows, EmptySmartListsAndTheEmptyInboxSayWhatWouldShow)
{
    const QString inbox = addInbox(*model);
    show(Selection::list(inbox));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("empty: ") + EmptyState::inbox()});
    for (SmartList smart : {SmartList::Assigned, SmartList::Starred, SmartList::Today, SmartList::Tomorrow,
             SmartList::Agents, SmartList::All, SmartList::Completed}) {
        show(Selection::smart(smart));
        EXPECT_EQ(rows(), QStringList{QStringLiteral("empty: ") + EmptyState::text(smart)}) << static_cast<int>(smart);
    }
}

// One to-do drawn twice shares its id between both rows, so only the section in the key can tell
// them apart. The test checks that the keys stay unique and that a selection holds on to the
// picked copy, not just to the to-do.
TEST_F(TaskListRows, ATodoInTwoTagSectionsHasARowInEach)
{
    const QString home = list(QStringLiteral("Home"));
    const QString both = task(home, QStringLiteral("Paint #house #weekend"));
    task(home, QStringLiteral("Mow #weekend"));
    model->setGroupings({{QStringLiteral("list:") + home, Grouping::tag}});
    show(Selection::list(home));
    const QStringList shown = rows();
    // Stops the test here if the to-do is not drawn twice, as the steps below rely on a second
    // copy.
    ASSERT_EQ(shown.count(QStringLiteral("Paint #house #weekend")), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("# "))) << shown.join(" | ").toStdString();
    const QStringList k = keys();
    // A set drops duplicates, so the sizes match only if no two rows share a key.
    EXPECT_EQ(QSet<QString>(k.begin(), k.end()).size(), k.size());

    // The copy the user picks in the second section stays selected.
    const int second = static_cast<int>(shown.lastIndexOf(QStringLiteral("Paint #house #weekend")));
    table().selectRows({second}, false);
    // The model holds ids, not rows: picking one of the two copies gives one id.
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{both});
    changed();
    task(home, QStringLiteral("Sweep #house"));
    drainEvents();
    // The added to-do can shift the rows, so the second copy's place is looked up again. The id
    // alone would fit both copies; exactly one selected row, the last, shows that the section was
    // kept too.
    EXPECT_EQ(table().selectedRows(), std::vector<int>{static_cast<int>(rows().lastIndexOf(QStringLiteral("Paint #house #weekend")))});
}

// Covers equality and keys pair by pair, then the exact key strings, heights and selectability.
TEST(TaskListRow, EqualityKeysAndHeights)
{
    TaskRowContent content;
    content.task.id = QStringLiteral("t1");
    content.task.title = QStringLiteral("Milk");
    TaskRowContent done = content;
    done.task.completed = true;
    TaskRowContent renamed = content;
    renamed.task.title = QStringLiteral("Oat milk");
    const app::TaskListInvitation list{QStringLiteral("m1"), QStringLiteral("Bob"), QStringLiteral("editor"), false};
    app::TaskListInvitation folder = list;
    folder.isFolder = true;

    // Unequal rows with the same key are one row whose drawing changed; unequal rows with
    // different keys are two separate rows.
    struct Case {
        const char* what;
        TaskListRow a;
        TaskListRow b;
        bool equal;
        bool sameKey;
    };
    // A title, a completed count and the folder flag stay out of the keys, so changing them keeps
    // the key. The completed flag, the section and a header's owner are in them: "h:Scout|"
    // against "h:Scout|Ann".
    const Case cases[] = {
        {"a to-do and its renamed self", TaskListRow::task(content), TaskListRow::task(renamed), false, true},
        {"a to-do and its ticked self", TaskListRow::task(content), TaskListRow::task(done), false, false},
        {"a to-do in a section", TaskListRow::task(content), TaskListRow::task(content.inSection(QStringLiteral("tag:a"))), false, false},
        {"a new completed count", TaskListRow::completedToggle(5, false), TaskListRow::completedToggle(6, false), false, true},
        {"headers with and without owner", TaskListRow::header("Scout"), TaskListRow::header("Scout", QStringLiteral("Ann")), false, false},
        {"two plain headers", TaskListRow::header("Work"), TaskListRow::header("Work"), true, true},
        {"invitations differing in kind", TaskListRow::invitation(list), TaskListRow::invitation(folder), false, true},
        {"an empty text and a header", TaskListRow::empty("Work"), TaskListRow::header("Work"), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.a.diffKey() == c.b.diffKey(), c.sameKey) << c.what;
    }
    // Without a section the to-do's part of the key is its bare id.
    EXPECT_EQ(TaskListRow::task(content).diffKey(), QStringLiteral("t:t1:false"));
    EXPECT_EQ(TaskListRow::header("Scout", QStringLiteral("Ann")).diffKey(), QStringLiteral("h:Scout|Ann"));
    EXPECT_EQ(TaskListRow::invitation(list).diffKey(), QStringLiteral("invite:m1"));

    const TaskListRow tall[] = {TaskListRow::header("Work"), TaskListRow::task(content), TaskListRow::task(content),
        TaskListRow::task(content), TaskListRow::completedToggle(1, false)};
    int height = 0;
    for (const TaskListRow& row : tall) {
        height += row.height();
    }
    // One header, three to-dos and one toggle: 30 + 138 + 40 = 208.
    EXPECT_EQ(height, 30 + 3 * 46 + 40);
    EXPECT_EQ(TaskListRow::empty("x").height(), 80);
    EXPECT_EQ(TaskListRow::invitation(list).height(), 200);
    EXPECT_TRUE(TaskListRow::task(content).selectable());
    EXPECT_FALSE(TaskListRow::header("Work").selectable());
}
