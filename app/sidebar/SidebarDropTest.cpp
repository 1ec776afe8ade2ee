#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/TaskPasteboard.h"

#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "testing/app/SidebarFixture.h"

#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace tf;
using namespace tf::testing;
using kit::OutlineDrop;

namespace {

const QString groceries = QStringLiteral("0190a1b2-0000-7000-8000-000000000001");
const QString errands = QStringLiteral("0190a1b2-0000-7000-8000-000000000002");
const QString work = QStringLiteral("0190a1b2-0000-7000-8000-000000000003");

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
    std::unique_ptr<QMimeData> toDos(const QStringList& ids)
    {
        std::vector<app::TaskPasteboard::DraggedTask> tasks;
        for (const QString& id : ids) {
            tasks.push_back({id, id});
        }
        return std::unique_ptr<QMimeData>(app::TaskPasteboard::tasksData(tasks));
    }
    static OutlineDrop on(const QString& key) { return {OutlineDrop::Kind::onItem, key, {}, 0}; }
    TaskRecord stored(const QString& id) const { return *model->store().fetch<TaskRecord>(id); }
};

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
    const auto data = toDos({task(groceries, QStringLiteral("Milk"))});
    // Every smart list the sidebar shows, by what a to-do dropped on it does.
    const std::map<SmartList, Qt::DropAction> smartActions{{SmartList::Assigned, Qt::CopyAction},
        {SmartList::Starred, Qt::CopyAction}, {SmartList::Today, Qt::CopyAction}, {SmartList::Tomorrow, Qt::CopyAction},
        {SmartList::Agents, Qt::IgnoreAction}, {SmartList::All, Qt::IgnoreAction}, {SmartList::Completed, Qt::IgnoreAction}};
    int smartRows = 0;
    for (const app::SidebarNode& node : sidebar->nodes()) {
        if (const auto* smart = std::get_if<app::SidebarNode::Smart>(&node.kind)) {
            ++smartRows;
            OutlineDrop drop = on(node.key());
            EXPECT_EQ(outline().outlineSource()->validateDrop(outline(), data.get(), false, drop),
                smartActions.at(smart->list)) << node.key().toStdString();
        }
    }
    EXPECT_EQ(smartRows, 7);
    for (const Case& c : cases) {
        OutlineDrop drop = c.drop;
        EXPECT_EQ((*outline().outlineSource()).validateDrop(outline(), data.get(), false, drop), c.action)
            << c.name;
    }
}

TEST_F(SidebarDrop, OnlyListAndFolderRowsStartADrag)
{
    kit::OutlineSource& source = *outline().outlineSource();
    EXPECT_EQ(source.dragData(outline(), {QStringLiteral("smart:today")}), nullptr);
    EXPECT_EQ(source.dragData(outline(), {QStringLiteral("list:") + inbox}), nullptr) << "the inbox";
    EXPECT_EQ(source.dragData(outline(), {QStringLiteral("header:lists")}), nullptr);
    std::unique_ptr<QMimeData> data(source.dragData(outline(), {QStringLiteral("folder:") + work, QStringLiteral("smart:all")}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(app::TaskPasteboard::sidebarItems(data.get()), QStringList{QStringLiteral("folder:") + work});
    ASSERT_NE(sidebar->draggedNode(data.get()), nullptr);
    EXPECT_EQ(sidebar->draggedNode(data.get())->key(), QStringLiteral("folder:") + work);

    OutlineDrop intoList = on(QStringLiteral("list:") + groceries);
    EXPECT_EQ(source.validateDrop(outline(), data.get(), true, intoList), Qt::IgnoreAction) << "folders go into nothing";
    OutlineDrop aboveInbox{OutlineDrop::Kind::between, {}, {}, 0};
    EXPECT_EQ(source.validateDrop(outline(), data.get(), true, aboveInbox), Qt::IgnoreAction);
    OutlineDrop atEnd{OutlineDrop::Kind::between, {}, {}, static_cast<int>(sidebar->nodes().size())};
    EXPECT_EQ(source.validateDrop(outline(), data.get(), true, atEnd), Qt::MoveAction);
}

TEST_F(SidebarDrop, DroppingOnASmartListChangesOneFieldAndUndoRestoresAllThree)
{
    const QDateTime yearEnd = QDateTime::fromString(QStringLiteral("2024-12-31T22:30:00Z"), Qt::ISODate);
    clock.advance(std::chrono::milliseconds(clock.now().msecsTo(yearEnd)));
    const QString milk = task(groceries, QStringLiteral("Milk"));
    const QString eggs = task(groceries, QStringLiteral("Eggs"));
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
    for (const Case& c : cases) {
        const TaskRecord milkBefore = stored(milk);
        const TaskRecord eggsBefore = stored(eggs);
        sidebar->setDueOrAssign({milk, QStringLiteral("0190a1b2-0000-7000-8000-0000000000ff"), eggs}, c.smart);
        c.check(stored(milk));
        c.check(stored(eggs));
        drainEvents();
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.undoName));
        undo.undo();
        drainEvents();
        for (const auto& [id, before] : {std::pair{milk, milkBefore}, std::pair{eggs, eggsBefore}}) {
            EXPECT_EQ(stored(id).starred, before.starred) << c.undoName;
            EXPECT_EQ(stored(id).dueDate, before.dueDate) << c.undoName;
            EXPECT_EQ(stored(id).assigneeID, before.assigneeID) << c.undoName;
        }
        EXPECT_FALSE(undo.canRedo()) << "no redo";
    }
}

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
    const QString keyBefore = stored(milk).position;
    undo.undo();
    drainEvents();
    EXPECT_EQ(stored(milk).listID, groceries);
    EXPECT_EQ(stored(milk).position, keyBefore) << "a to-do already home stays where it is";
    EXPECT_EQ(stored(post).listID, errands) << "it never moved";

    sidebar->moveTasks({post}, errands);
    drainEvents();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move")) << "a drop on its own list still makes a step";
    EXPECT_EQ(stored(post).listID, errands);
}

} // namespace

namespace {

TEST_F(SidebarDrop, AListDroppedOnAFolderRowGoesIntoItAndBackOutAtTheRootsEnd)
{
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return folderOf(groceries) == work; }, 20000));
    settle();

    OutlineDrop atEnd{OutlineDrop::Kind::between, {}, {}, static_cast<int>(sidebar->nodes().size())};
    ASSERT_EQ(source.validateDrop(outline(), data.get(), true, atEnd), Qt::MoveAction);
    EXPECT_TRUE(source.acceptDrop(outline(), data.get(), atEnd));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !folderOf(groceries).has_value(); }, 20000));
    settle();
    QStringList lists;
    for (const app::SidebarNode& node : sidebar->nodes()) {
        if (std::holds_alternative<app::SidebarNode::List>(node.kind) || node.isFolder()) {
            lists.append(node.title);
        }
    }
    EXPECT_EQ(lists.value(lists.size() - 1), QStringLiteral("Groceries")) << lists.join(", ").toStdString();

    std::unique_ptr<QMimeData> inboxDrag(app::TaskPasteboard::sidebarItemData({QStringLiteral("list:") + inbox}));
    OutlineDrop again = atEnd;
    EXPECT_EQ(source.validateDrop(outline(), inboxDrag.get(), true, again), Qt::IgnoreAction) << "the inbox never moves";
}

} // namespace
