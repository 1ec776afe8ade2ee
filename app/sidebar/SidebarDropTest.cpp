/*
 * Checks which drags the sidebar takes and what a drop then writes to the store. The fixtures fill
 * the store and show the sidebar; the tests then ask its outline source, where validateDrop names
 * the action for a place and acceptDrop carries it out. Its flag is true for the sidebar's own
 * rows and false for to-dos. One test sends Qt's drag events to the table instead, to cover the
 * way from the pointer to the store. Changes are read back from the store, and undo steps are
 * looked at only after pending events have run.
 */
#include "app/shell/TaskPasteboard.h"
#include "app/sidebar/SidebarViewController.h"

#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "testing/app/SidebarFixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>

using namespace tf;
using namespace tf::testing;
using kit::OutlineDrop;

namespace {

const QString groceries = QStringLiteral("0190a1b2-0000-7000-8000-000000000001");
const QString errands = QStringLiteral("0190a1b2-0000-7000-8000-000000000002");
const QString work = QStringLiteral("0190a1b2-0000-7000-8000-000000000003");

// The constructor does the whole setup, so each test begins with a sidebar that is shown, settled
// and joined to an undo manager of its own.
class SidebarDrop : public SidebarFixture {
protected:
    kit::UndoManager undo;
    QString inbox;

    SidebarDrop()
    {
        inbox = addInbox(*model);
        putList(groceries, QStringLiteral("Groceries"), QStringLiteral("a1"));
        putList(errands, QStringLiteral("Errands"), QStringLiteral("a2"));
        putFolder(work, QStringLiteral("Work"), QStringLiteral("a3"));
        // All seven smart lists are switched on, the refusing ones too, so that the tests can hold
        // a drag over each of them.
        for (const char* name : {"assigned", "starred", "today", "tomorrow", "agents", "all", "completed"}) {
            putSetting(QStringLiteral("smart_list.") + QLatin1String(name), QStringLiteral("show"));
        }
        show().setUndoManager(&undo);
        settle();
    }

    QString task(const QString& listID, const QString& title)
    {
        return model->engine().tasks().createTask(listID, title, {}).id;
    }
    // The id doubles as the title, since no check here looks at the title. The caller owns the
    // data and must keep it until the last event or call that uses it.
    std::unique_ptr<QMimeData> toDos(const QStringList& ids)
    {
        std::vector<app::TaskPasteboard::DraggedTask> tasks;
        for (const QString& id : ids) {
            tasks.push_back({id, id});
        }
        return std::unique_ptr<QMimeData>(app::TaskPasteboard::tasksData(tasks));
    }
    // A drop on the row itself: the key names that row, while the folder and the index matter only
    // for drops between rows.
    static OutlineDrop on(const QString& key) { return {OutlineDrop::Kind::onItem, key, {}, 0}; }
    // Gives a copy, so a record taken before a change can be compared with the one after it. The
    // id must be in the store, as the result is dereferenced unchecked.
    TaskRecord stored(const QString& id) const { return *model->store().fetch<TaskRecord>(id); }
};

// The answer depends on the target: a list takes the to-do by a move, four smart lists by a copy,
// as it stays in its own list, and everything else refuses.
TEST_F(SidebarDrop, ToDosGoOntoListsAndFourSmartListsOnly)
{
    struct Case {
        const char* name;
        OutlineDrop drop;
        Qt::DropAction action;
    };
    const Case cases[] = {
        {"the inbox", on(QStringLiteral("list:") + inbox), Qt::MoveAction},
        {"a list", on(QStringLiteral("list:") + groceries), Qt::MoveAction},
        {"a folder", on(QStringLiteral("folder:") + work), Qt::IgnoreAction},
        {"between rows", {OutlineDrop::Kind::between, {}, {}, 3}, Qt::IgnoreAction},
        {"a key of nothing", on(QStringLiteral("list:gone")), Qt::IgnoreAction},
    };
    // Milk is already in Groceries, and the table still expects a move there: validation does not
    // refuse a to-do's own list.
    const auto data = toDos({task(groceries, QStringLiteral("Milk"))});
    // Every smart list the sidebar shows, by what a to-do dropped on it does.
    const std::map<SmartList, Qt::DropAction> smartActions{{SmartList::Assigned, Qt::CopyAction},
        {SmartList::Starred, Qt::CopyAction}, {SmartList::Today, Qt::CopyAction}, {SmartList::Tomorrow, Qt::CopyAction},
        {SmartList::Agents, Qt::IgnoreAction}, {SmartList::All, Qt::IgnoreAction}, {SmartList::Completed, Qt::IgnoreAction}};
    int smartRows = 0;
    // Goes by the rows really shown. A smart list missing from the map makes at() throw, so a new
    // one cannot slip in without its action being settled here.
    for (const app::SidebarNode& node : sidebar->nodes()) {
        if (const auto* smart = std::get_if<app::SidebarNode::Smart>(&node.kind)) {
            ++smartRows;
            OutlineDrop drop = on(node.key());
            EXPECT_EQ(outline().outlineSource()->validateDrop(outline(), data.get(), false, drop),
                smartActions.at(smart->list)) << node.key().toStdString();
        }
    }
    // Without the count the loop would also pass if it met no smart rows.
    EXPECT_EQ(smartRows, 7);
    for (const Case& c : cases) {
        // validateDrop gets a copy, so the case's own drop stays as written whatever is done to
        // it.
        OutlineDrop drop = c.drop;
        EXPECT_EQ((*outline().outlineSource()).validateDrop(outline(), data.get(), false, drop), c.action)
            << c.name;
    }
}

// Qt sends moves only to a widget that took the drag's entry: to-dos dragged
// in over the header of the lists still reach the lists below it.
TEST_F(SidebarDrop, ToDosEnteringOverTheHeaderDropOnAListBelowIt)
{
    const QString milk = task(groceries, QStringLiteral("Milk"));
    const auto data = toDos({milk});
    const QString header = QStringLiteral("header:lists");
    const QString onto = QStringLiteral("list:") + errands;
    // The header must have a row, or its centre would be no real place to enter at.
    ASSERT_GE(outline().rowOf(header), 0);
    kit::RowTable& table = outline().table();
    // The event carries two answers. Being accepted keeps the drag alive for later moves, while
    // the IgnoreAction in it says that a drop here would do nothing.
    QDragEnterEvent enter(centreOf(header), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted()) << "refused, the sidebar would hear no more of this drag";
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction) << "the header takes no to-dos";
    EXPECT_FALSE(table.dropIndicator().has_value());

    // sendEvent would deliver this move even after a refused entry, so it is the assertion above
    // that holds the sidebar to Qt's rule.
    QDragMoveEvent move(centreOf(onto), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::MoveAction);
    EXPECT_EQ(table.dropIndicator(), (kit::DropTarget{outline().rowOf(onto), kit::DropTarget::Position::on}));
    // Dropped at the point of the last move, where the mark was on Errands, so the mark and the
    // list that gets Milk must agree.
    QDropEvent drop(QPointF(centreOf(onto)), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    settle();
    EXPECT_EQ(stored(milk).listID, errands);

    // Plain text goes nowhere in the sidebar: its entry is refused.
    QMimeData text;
    text.setText(QStringLiteral("Milk"));
    // Entered over the very row that took Milk, so the refusal comes from the data and not from
    // the place.
    QDragEnterEvent foreign(centreOf(onto), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &foreign);
    EXPECT_FALSE(foreign.isAccepted());
    EXPECT_FALSE(table.dropIndicator().has_value());
}

// dragData gives null for rows that must stay put, and otherwise data that the caller owns. The
// second half takes a folder's data and tries places for it.
TEST_F(SidebarDrop, OnlyListAndFolderRowsStartADrag)
{
    kit::OutlineSource& source = *outline().outlineSource();
    EXPECT_EQ(source.dragData(outline(), {QStringLiteral("smart:today")}), nullptr);
    EXPECT_EQ(source.dragData(outline(), {QStringLiteral("list:") + inbox}), nullptr) << "the inbox";
    EXPECT_EQ(source.dragData(outline(), {QStringLiteral("header:lists")}), nullptr);
    // A mixed selection is not refused as a whole: the smart list is left out and the folder
    // travels alone.
    std::unique_ptr<QMimeData> data(source.dragData(outline(), {QStringLiteral("folder:") + work, QStringLiteral("smart:all")}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(app::TaskPasteboard::sidebarItems(data.get()), QStringList{QStringLiteral("folder:") + work});
    // The data holds only the key; draggedNode finds the sidebar's own node for it. Null has to be
    // ruled out before the key is read.
    ASSERT_NE(sidebar->draggedNode(data.get()), nullptr);
    EXPECT_EQ(sidebar->draggedNode(data.get())->key(), QStringLiteral("folder:") + work);

    OutlineDrop intoList = on(QStringLiteral("list:") + groceries);
    EXPECT_EQ(source.validateDrop(outline(), data.get(), true, intoList), Qt::IgnoreAction) << "folders go into nothing";
    // Index 0 is the place before the first row, above the inbox, where nothing may go.
    OutlineDrop aboveInbox{OutlineDrop::Kind::between, {}, {}, 0};
    EXPECT_EQ(source.validateDrop(outline(), data.get(), true, aboveInbox), Qt::IgnoreAction);
    // The number of rows as an index means the place after the last one.
    OutlineDrop atEnd{OutlineDrop::Kind::between, {}, {}, static_cast<int>(sidebar->nodes().size())};
    EXPECT_EQ(source.validateDrop(outline(), data.get(), true, atEnd), Qt::MoveAction);
}

// Each case goes through setDueOrAssign, checks its field, then undoes the step and compares all
// three fields with the copies taken before.
TEST_F(SidebarDrop, DroppingOnASmartListChangesOneFieldAndUndoRestoresAllThree)
{
    // Half past ten in the evening of the year's last day in UTC, so Tomorrow must carry into the
    // next month and year: 2025-01-01.
    const QDateTime yearEnd = QDateTime::fromString(QStringLiteral("2024-12-31T22:30:00Z"), Qt::ISODate);
    clock.jumpTo(yearEnd);
    const QString milk = task(groceries, QStringLiteral("Milk"));
    const QString eggs = task(groceries, QStringLiteral("Eggs"));
    // Eggs starts with all three fields filled and Milk as it was created, so undo has to bring
    // back old values as well as their absence.
    model->engine().tasks().updateTask(eggs, [](TaskRecord& t) {
        t.starred = true;
        t.dueDate = QStringLiteral("2024-06-01");
        t.assigneeID = QStringLiteral("someone");
    });
    struct Case {
        SmartList smart;
        const char* undoName;
        std::function<void(const TaskRecord&)> check;
    };
    const Case cases[] = {
        {SmartList::Tomorrow, "Set Due Date", [](const TaskRecord& t) { EXPECT_EQ(t.dueDate, QStringLiteral("2025-01-01")); }},
        {SmartList::Today, "Set Due Date", [](const TaskRecord& t) { EXPECT_EQ(t.dueDate, QStringLiteral("2024-12-31")); }},
        {SmartList::Starred, "Star", [](const TaskRecord& t) { EXPECT_TRUE(t.starred); }},
        {SmartList::Assigned, "Assign", [this](const TaskRecord& t) { EXPECT_EQ(t.assigneeID, account.userID); }},
    };
    // The cases share the two to-dos and rely on each undo: a field left changed would be the
    // starting point of the next case.
    for (const Case& c : cases) {
        const TaskRecord milkBefore = stored(milk);
        const TaskRecord eggsBefore = stored(eggs);
        // The id in the middle belongs to no to-do. It must be passed over without keeping Eggs,
        // which comes after it, from being changed.
        sidebar->setDueOrAssign({milk, QStringLiteral("0190a1b2-0000-7000-8000-0000000000ff"), eggs}, c.smart);
        c.check(stored(milk));
        c.check(stored(eggs));
        drainEvents();
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.undoName));
        undo.undo();
        drainEvents();
        // Restoring is more than clearing: Eggs was starred before the Starred case, so after the
        // undo it must still be starred and still due on 2024-06-01.
        for (const auto& [id, before] : {std::pair{milk, milkBefore}, std::pair{eggs, eggsBefore}}) {
            EXPECT_EQ(stored(id).starred, before.starred) << c.undoName;
            EXPECT_EQ(stored(id).dueDate, before.dueDate) << c.undoName;
            EXPECT_EQ(stored(id).assigneeID, before.assigneeID) << c.undoName;
        }
        EXPECT_FALSE(undo.canRedo()) << "no redo";
    }
}

// One drop carries Milk from Groceries and Post, which is in Errands already. The undo has to
// treat each by where it came from and where it is now.
TEST_F(SidebarDrop, MovedToDosGoBackOnUndoExceptThoseAlreadyHome)
{
    const QString milk = task(groceries, QStringLiteral("Milk"));
    const QString post = task(errands, QStringLiteral("Post"));
    const auto data = toDos({milk, post});
    EXPECT_TRUE((*outline().outlineSource()).acceptDrop(outline(), data.get(), on(QStringLiteral("list:") + errands)));
    EXPECT_EQ(stored(milk).listID, errands);
    EXPECT_EQ(stored(post).listID, errands);
    drainEvents();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    // Put back by hand before the undo: it must not move it again.
    model->engine().tasks().moveTask(milk, groceries);
    // Taken after the move by hand. A needless second move into Groceries could give Milk a new
    // position even though its list stayed the same, which a check of the list alone would miss.
    const QString keyBefore = stored(milk).position;
    undo.undo();
    drainEvents();
    EXPECT_EQ(stored(milk).listID, groceries);
    EXPECT_EQ(stored(milk).position, keyBefore) << "a to-do already home stays where it is";
    EXPECT_EQ(stored(post).listID, errands) << "it never moved";

    // Nothing changes its list here, yet the step must appear. The earlier one was used up by the
    // undo, so the name can only come from this call.
    sidebar->moveTasks({post}, errands);
    drainEvents();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move")) << "a drop on its own list still makes a step";
    EXPECT_EQ(stored(post).listID, errands);
}

} // namespace

namespace {

// Takes Groceries into Work and out again, asking validateDrop before each acceptDrop, and passes
// on the same drop that was validated.
TEST_F(SidebarDrop, AListDroppedOnAFolderRowGoesIntoItAndBackOutAtTheRootsEnd)
{
    // The folder is kept in this account's membership of the list and not in the list, so
    // memberships of other people are skipped. The result is empty for a list at the root and also
    // when the account has no membership.
    const auto folderOf = [&](const QString& listID) {
        for (const MembershipRecord& m : model->store().membershipsOfList(listID)) {
            if (m.userID == account.userID) {
                return m.privateFolderID;
            }
        }
        return std::optional<QString>();
    };
    kit::OutlineSource& source = *outline().outlineSource();
    std::unique_ptr<QMimeData> data(source.dragData(outline(), {QStringLiteral("list:") + groceries}));
    ASSERT_NE(data, nullptr);
    OutlineDrop ontoWork = on(QStringLiteral("folder:") + work);
    ASSERT_EQ(source.validateDrop(outline(), data.get(), true, ontoWork), Qt::MoveAction);
    EXPECT_TRUE(source.acceptDrop(outline(), data.get(), ontoWork));
    // The change of folder need not be there when acceptDrop returns. The wait keeps events
    // running and ends as soon as the store shows it, after 20 seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return folderOf(groceries) == work; }, 20000));
    settle();

    // Counted only now, after settling, because the first drop may have changed the number of
    // rows, and an older count could point to another place.
    OutlineDrop atEnd{OutlineDrop::Kind::between, {}, {}, static_cast<int>(sidebar->nodes().size())};
    ASSERT_EQ(source.validateDrop(outline(), data.get(), true, atEnd), Qt::MoveAction);
    EXPECT_TRUE(source.acceptDrop(outline(), data.get(), atEnd));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !folderOf(groceries).has_value(); }, 20000));
    settle();
    QStringList lists;
    // Only lists and folders are gathered, in the order of the rows, so the last title is the one
    // at the root's end whatever other rows there are.
    for (const app::SidebarNode& node : sidebar->nodes()) {
        if (std::holds_alternative<app::SidebarNode::List>(node.kind) || node.isFolder()) {
            lists.append(node.title);
        }
    }
    // value() gives an empty string for an index out of range, so an empty sidebar fails the check
    // and does not crash.
    EXPECT_EQ(lists.value(lists.size() - 1), QStringLiteral("Groceries")) << lists.join(", ").toStdString();

    // The data is made directly, since dragData gives none for the inbox. This tests that
    // validateDrop refuses it by itself.
    std::unique_ptr<QMimeData> inboxDrag(app::TaskPasteboard::sidebarItemData({QStringLiteral("list:") + inbox}));
    // The same place has just taken Groceries, so the refusal is due to the inbox alone.
    OutlineDrop again = atEnd;
    EXPECT_EQ(source.validateDrop(outline(), inboxDrag.get(), true, again), Qt::IgnoreAction) << "the inbox never moves";
}

} // namespace

namespace {

// Rows of every kind, each by its name: my Groceries; Paint in my private
// folder Home; my empty private folder Work; the shared folder Club where I
// edit, with Rota; the shared folder Team I own, with Plans; Bob's list Trip
// where I edit; the shared folder Gallery where I only view, with Prints.
class SidebarDropRights : public SidebarFixture {
protected:
    QString inbox;
    // Short names stand for ids, so that the cases below can be read as words.
    QHash<QString, QString> ids;

    // The records are all stored before the sidebar is shown, so its first rows already have every
    // role the cases need.
    SidebarDropRights()
    {
        inbox = addInbox(*model);
        int n = 0;
        for (const char* name : {"groceries", "home", "paint", "work", "club", "rota", "team", "plans", "trip", "gallery",
                 "prints"}) {
            // The counter is padded to twelve digits: groceries, the first, ends in 000000000001
            // and gallery, the tenth, in 000000000010.
            ids.insert(QString::fromLatin1(name), QStringLiteral("0190a1b2-0000-7000-8000-%1").arg(++n, 12, 10, QLatin1Char('0')));
        }
        putList(ids["groceries"], QStringLiteral("Groceries"), QStringLiteral("a1"));
        putFolder(ids["home"], QStringLiteral("Home"), QStringLiteral("a2"));
        putList(ids["paint"], QStringLiteral("Paint"), QStringLiteral("a3"), ids["home"]);
        putFolder(ids["work"], QStringLiteral("Work"), QStringLiteral("a4"));
        putSharedFolder(ids["club"], QStringLiteral("Club"), QStringLiteral("editor"), {ids["rota"]}, QStringLiteral("a5"));
        putSharedFolder(ids["team"], QStringLiteral("Team"), QStringLiteral("owner"), {ids["plans"]}, QStringLiteral("a6"));
        // Trip is put together by hand, because this account must be an editor of the list itself,
        // with no shared folder to give it that role.
        ListRecord trip = makeList(ids["trip"]);
        trip.title = QStringLiteral("Trip");
        put(trip);
        MembershipRecord editor = makeMembership(QStringLiteral("m-trip"), account.userID, ids["trip"]);
        editor.role = QStringLiteral("editor");
        editor.sidebarPosition = QStringLiteral("a7");
        put(editor);
        putSharedFolder(ids["gallery"], QStringLiteral("Gallery"), QStringLiteral("viewer"), {ids["prints"]},
            QStringLiteral("a8"));
        show();
    }
    // "list:groceries" as the row's key; "list:" alone is the Inbox.
    QString keyOf(const char* named) const
    {
        // The kind is kept up to and with the colon and the name is exchanged for its id:
        // "list:rota" gives "list:" and the id of rota. A name not in the table leaves the bare
        // kind, which matches no record.
        const QString text = QString::fromLatin1(named);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QString name = text.mid(colon + 1);
        return text.left(colon + 1) + (name.isEmpty() ? inbox : ids.value(name));
    }
};

TEST_F(SidebarDropRights, ListsAndFoldersGoOnlyWhereTheRightsAllow)
{
    const int end = static_cast<int>(sidebar->nodes().size());
    const auto onto = [this](const char* key) { return OutlineDrop{OutlineDrop::Kind::onItem, keyOf(key), {}, 0}; };
    // The index counts within the named folder, so 0 is the place before its first list. With an
    // empty folder key, as in the two drops below, it counts at the root.
    const auto into = [this](const char* folder, int index) {
        return OutlineDrop{OutlineDrop::Kind::between, {}, keyOf(folder), index};
    };
    const OutlineDrop rootEnd{OutlineDrop::Kind::between, {}, {}, end};
    const OutlineDrop rootTop{OutlineDrop::Kind::between, {}, {}, 0};
    struct Case {
        const char* what;
        const char* dragged;
        OutlineDrop drop;
        Qt::DropAction action;
    };
    // Neighbouring cases differ in one thing, so a failure points at the rule: Groceries may go
    // into Club and not into Gallery, where only the role is another.
    const Case cases[] = {
        {"my list into a shared folder I edit in", "list:groceries", onto("folder:club"), Qt::MoveAction},
        {"my list into a shared folder I only view", "list:groceries", onto("folder:gallery"), Qt::IgnoreAction},
        {"my list among a viewed folder's lists", "list:groceries", into("folder:gallery", 0), Qt::IgnoreAction},
        {"my list into my private folder", "list:groceries", onto("folder:work"), Qt::MoveAction},
        {"my list onto another list", "list:groceries", onto("list:paint"), Qt::IgnoreAction},
        {"my list above the inbox", "list:groceries", rootTop, Qt::IgnoreAction},
        {"a list of a folder I only edit in, out to the root", "list:rota", rootEnd, Qt::IgnoreAction},
        {"the same into my private folder", "list:rota", onto("folder:work"), Qt::IgnoreAction},
        {"the same into a shared folder I own", "list:rota", onto("folder:team"), Qt::IgnoreAction},
        {"the same among its own folder's lists", "list:rota", into("folder:club", 0), Qt::MoveAction},
        {"a list of the folder I own, out to the root", "list:plans", rootEnd, Qt::MoveAction},
        {"the same into a shared folder I edit in", "list:plans", onto("folder:club"), Qt::MoveAction},
        {"the same into a shared folder I only view", "list:plans", onto("folder:gallery"), Qt::IgnoreAction},
        {"someone else's list into a shared folder", "list:trip", onto("folder:team"), Qt::IgnoreAction},
        {"someone else's list into my private folder", "list:trip", onto("folder:work"), Qt::MoveAction},
        {"someone else's list to the root's end", "list:trip", rootEnd, Qt::MoveAction},
        {"the inbox into a folder", "list:", onto("folder:work"), Qt::IgnoreAction},
        {"a folder onto a folder", "folder:work", onto("folder:home"), Qt::IgnoreAction},
        {"a folder among a folder's lists", "folder:work", into("folder:home", 0), Qt::IgnoreAction},
        {"a shared folder into a shared folder", "folder:club", onto("folder:team"), Qt::IgnoreAction},
        {"a folder above the inbox", "folder:work", rootTop, Qt::IgnoreAction},
        {"a folder onto a list", "folder:work", onto("list:groceries"), Qt::IgnoreAction},
        {"a shared folder to the root's end", "folder:club", rootEnd, Qt::MoveAction},
        {"a folder to the root's end", "folder:work", rootEnd, Qt::MoveAction},
    };
    kit::OutlineSource& source = *outline().outlineSource();
    for (const Case& c : cases) {
        const QString key = keyOf(c.dragged);
        // Many cases expect a refusal, which a key without a row would also get. The row must
        // exist for the refusal to say something about rights.
        ASSERT_NE(sidebar->node(key), nullptr) << c.what;
        // Made from the key and not by dragData, so the inbox can be asked about like any other
        // row.
        std::unique_ptr<QMimeData> data(app::TaskPasteboard::sidebarItemData({key}));
        OutlineDrop drop = c.drop;
        EXPECT_EQ(source.validateDrop(outline(), data.get(), true, drop), c.action) << c.what;
    }
}

// The desktop's zone, set for the test's span.
class ZoneScope {
public:
    // The old value is already saved when this body runs, because members are initialised before
    // it.
    explicit ZoneScope(const char* zone)
    {
        qputenv("TZ", zone);
        // Changing the variable is not enough: tzset makes the C library read it again. The
        // destructor needs it for the same reason.
        tzset();
    }
    ~ZoneScope()
    {
        // Null means the variable was not set before, so it is removed again and not left behind
        // with an empty value.
        if (before_.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", before_);
        }
        tzset();
    }
    // A copy would put the old zone back a second time when it went, perhaps in the middle of
    // another scope.
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    QByteArray before_ = qgetenv("TZ");
};

// Today and Tomorrow are the days of the desktop's zone around the turn of
// the year, not those of UTC.
TEST_F(SidebarDrop, TodayAndTomorrowAreTheDaysWhereTheDesktopIs)
{
    // One to-do serves all cases, and each drop overwrites the due date of the one before.
    const QString milk = task(groceries, QStringLiteral("Milk"));
    struct Case {
        const char* zone;
        const char* instant;
        const char* today;
        const char* tomorrow;
    };
    // In the clock's order: it only moves forward.
    const Case cases[] = {
        {"Pacific/Auckland", "2024-12-31T11:30:00Z", "2025-01-01", "2025-01-02"},
        {"UTC", "2024-12-31T23:30:00Z", "2024-12-31", "2025-01-01"},
        {"America/Los_Angeles", "2025-01-01T07:30:00Z", "2024-12-31", "2025-01-01"},
    };
    // Each instant lies within half an hour of local midnight. 11:30 UTC is 00:30 on January 1 in
    // Auckland, 13 hours ahead; 07:30 UTC on January 1 is still 23:30 on December 31 in Los
    // Angeles, 8 hours behind.
    for (const Case& c : cases) {
        // Lives for the whole pass, so the zone is put back before the next case sets its own, and
        // also when the assertion below leaves the test.
        const ZoneScope zone(c.zone);
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(c.instant), Qt::ISODate);
        // Stops the test if a case is earlier than the clock, either from its start or after a
        // change in the order of the cases.
        ASSERT_GE(clock.now().msecsTo(at), 0) << c.zone;
        clock.jumpTo(at);
        const auto data = toDos({milk});
        EXPECT_TRUE(outline().outlineSource()->acceptDrop(outline(), data.get(), on(QStringLiteral("smart:today"))));
        EXPECT_EQ(stored(milk).dueDate, QString::fromLatin1(c.today)) << c.zone;
        EXPECT_TRUE(outline().outlineSource()->acceptDrop(outline(), data.get(), on(QStringLiteral("smart:tomorrow"))));
        EXPECT_EQ(stored(milk).dueDate, QString::fromLatin1(c.tomorrow)) << c.zone;
        // Run while the zone is still set, so that nothing left over from these drops works out
        // its day in another one.
        drainEvents();
    }
}

} // namespace
