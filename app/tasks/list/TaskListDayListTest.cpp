#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "core/present/TaskRowContent.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

// Today on an account that holds more than a screenful: the pane draws its
// first rows at once and the whole once it is read apart, and what it ends
// up showing is the whole list, sections and all.
class TaskListDayList : public TaskListFixture {
protected:
    QString home = list(QStringLiteral("Home"));
    QString today = Store::localDate(clock.now(), 0);
    QString yesterday = Store::localDate(clock.now(), -1);
    int added = 0;

    // To-dos due yesterday or today, their positions repeating.
    void fill(int count)
    {
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < count; ++i, ++added) {
                TaskRecord t;
                t.id = QStringLiteral("t%1").arg(added, 4, 10, QLatin1Char('0'));
                t.revision = 1;
                t.listID = home;
                t.title = QStringLiteral("Due %1").arg(added);
                t.position = QStringLiteral("a%1").arg(added % 40, 2, 10, QLatin1Char('0'));
                t.dueDate = added % 4 ? today : yesterday;
                RowCoding::insert(h, t);
            }
        });
    }
    // What a person sees of the whole list: the to-dos' titles in order,
    // under the date sections when grouped so.
    QStringList expected(bool byDate) const
    {
        QStringList overdue, due;
        for (const TaskRecord& t : model->store().smartList(SmartList::Today, today)) {
            (byDate && *t.dueDate < today ? overdue : due).append(t.title);
        }
        if (!byDate) {
            return due;
        }
        return QStringList{QStringLiteral("# Overdue")} + overdue + QStringList{QStringLiteral("# Today")} + due;
    }
};

} // namespace

TEST_F(TaskListDayList, ShowsTheFirstRowsAtOnceAndEndsWithTheWholeListAfterEveryChange)
{
    fill(260);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool byDate;
    };
    const Case cases[] = {
        {"Today selected", [&] { model->setSelection(Selection::smart(SmartList::Today)); }, false},
        {"more to-dos stored",
            [&] {
                fill(30);
                model->noteStoreChange();
            },
            false},
        {"one done while another change lands before the rest",
            [&] {
                complete(QStringLiteral("t0004"));
                drainEvents();
                fill(5);
                model->noteStoreChange();
            },
            false},
        {"grouped by date",
            [&] { model->setGroupings({{QStringLiteral("smart:today"), Grouping::date}}); }, true},
        {"more stored, in sections",
            [&] {
                fill(12);
                model->noteStoreChange();
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        drainEvents();
        // The first screenful shows the list as it now stands.
        const QStringList whole = expected(c.byDate);
        EXPECT_EQ(rows().mid(0, 60), whole.mid(0, 60));
        settleReads();
        EXPECT_EQ(rows(), whole);
    }
}

namespace {

// The other smart lists on an account of more than a screenful each: two
// lists of starred, open and done to-dos, Home above Work in the sidebar.
class TaskListSmartList : public TaskListDayList {
protected:
    QString work = list(QStringLiteral("Work"));

    void spread(int count)
    {
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < count; ++i, ++added) {
                TaskRecord t;
                t.id = QStringLiteral("s%1").arg(added, 4, 10, QLatin1Char('0'));
                t.revision = 1;
                t.listID = added % 3 ? home : work;
                t.title = QStringLiteral("To-do %1").arg(added);
                t.position = QStringLiteral("a%1").arg(added % 40, 2, 10, QLatin1Char('0'));
                t.starred = added % 2 == 0;
                t.completed = added % 5 == 0;
                if (t.completed && added % 3) {
                    t.completedAt = QStringLiteral("2024-03-0%1T10:00:00Z").arg(1 + added % 9);
                }
                RowCoding::insert(h, t);
            }
        });
    }
    // The whole list's rows as the store reads it, under a header of each
    // list when grouped by list.
    QStringList whole(SmartList smart, bool byList) const
    {
        QStringList out;
        QString shownList;
        for (const TaskRecord& t : model->store().smartList(smart, today)) {
            if (byList && t.listID != shownList) {
                shownList = t.listID;
                out.append(t.listID == home ? QStringLiteral("# Home") : QStringLiteral("# Work"));
            }
            out.append(t.completed ? t.title + QStringLiteral(" (done)") : t.title);
        }
        return out;
    }
};

} // namespace

TEST_F(TaskListSmartList, EachListShowsItsFirstRowsAtOnceAndEndsWithTheWhole)
{
    spread(700);
    struct Case {
        const char* what;
        std::function<void()> change;
        SmartList list;
        bool byList;
    };
    const Case cases[] = {
        {"Starred, by list", [&] { model->setSelection(Selection::smart(SmartList::Starred)); }, SmartList::Starred, true},
        {"more starred stored",
            [&] {
                spread(40);
                model->noteStoreChange();
            },
            SmartList::Starred, true},
        {"All, by list", [&] { model->setSelection(Selection::smart(SmartList::All)); }, SmartList::All, true},
        {"All ungrouped", [&] { model->setGroupings({{QStringLiteral("smart:all"), Grouping::ungrouped}}); },
            SmartList::All, false},
        {"Completed", [&] { model->setSelection(Selection::smart(SmartList::Completed)); }, SmartList::Completed, false},
        {"one more done while the rest is read",
            [&] {
                complete(QStringLiteral("s0001"));
                model->noteStoreChange();
            },
            SmartList::Completed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        drainEvents();
        const QStringList expected = whole(c.list, c.byList);
        EXPECT_EQ(rows().mid(0, 60), expected.mid(0, 60));
        settleReads();
        EXPECT_EQ(rows(), expected);
    }
}

namespace {

// What a full reload would draw for a to-do row: it made afresh for this
// row alone, its tick state too, in the section it is drawn in.
TaskRowContent readAfresh(const TaskRowContent& drawn, const Store& store, const PendingCompletions& pending,
    SmartList list, const QDateTime& now)
{
    TaskRowContent fresh = TaskRowContent::make(drawn.task, store, pending, true, list, now);
    fresh.section = drawn.section;
    return fresh;
}

class TaskListLongSmartList : public TaskListSmartList {
protected:
    // Each to-do row of the pane, made whole as any reader sees it, beside
    // the same row made afresh.
    void expectRowsReadAfresh(SmartList list)
    {
        for (const app::TaskListRow& row : pane->drawnRows()) {
            if (const TaskRowContent* content = row.content()) {
                ASSERT_FALSE(row.bare());
                ASSERT_TRUE(*content == readAfresh(*content, model->store(), model->pendingCompletions(), list, clock.now()))
                    << content->task.title.toStdString() << " in " << content->listName.value_or(QString()).toStdString();
            }
        }
    }
    // The live row widgets on screen draw what a full reload draws.
    void expectWidgetsReadAfresh(SmartList list)
    {
        int seen = 0;
        for (const auto& [row, widget] : table().liveRows()) {
            if (auto* card = qobject_cast<app::TaskRowView*>(widget)) {
                const TaskRowContent& shown = card->cell()->content();
                EXPECT_TRUE(shown == readAfresh(shown, model->store(), model->pendingCompletions(), list, clock.now()))
                    << shown.task.title.toStdString() << " in " << shown.listName.value_or(QString()).toStdString();
                ++seen;
            }
        }
        EXPECT_GT(seen, 5);
    }
    void retitle(const QStringList& ids)
    {
        model->store().write([&](sql::Handle& h) {
            for (const QString& id : ids) {
                std::optional<TaskRecord> task = Store::find<TaskRecord>(id, h);
                task->title += QStringLiteral(" again");
                Store::saveRow(*task, h);
            }
        });
        model->noteStoreChange();
    }
};

} // namespace

// A long smart list's rows, as its whole arrives and as a commit changes a
// few of them, are those a full reload makes: in order and sections, each
// with the facts read for it (the list's name) and its pending tick, the
// rows drawn on screen too, and the selection and the scroll position stay.
TEST_F(TaskListLongSmartList, ArrivalAndCommitsDrawWhatAFullReloadDraws)
{
    fill(50);
    spread(1200);
    struct Case {
        const char* what;
        SmartList list;
        std::optional<Grouping> grouping;
        bool byList;
    };
    const Case cases[] = {
        {"Starred, by list", SmartList::Starred, std::nullopt, true},
        {"All, ungrouped", SmartList::All, Grouping::ungrouped, false},
        {"Completed", SmartList::Completed, std::nullopt, false},
        {"Today, few rows", SmartList::Today, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.grouping) {
            model->setGroupings({{QStringLiteral("smart:all"), *c.grouping}});
        }
        model->setSelection(Selection::smart(c.list));
        drainEvents();
        const std::vector<TaskRecord> listed = model->store().smartList(c.list, today);
        const QString picked = listed.front().id;
        model->setSelectedTaskIDs({picked});
        // A tick still pending on an open to-do below the first screenful.
        const auto ticked = std::find_if(listed.begin() + static_cast<std::ptrdiff_t>(listed.size() * 3 / 4), listed.end(),
            [](const TaskRecord& task) { return !task.completed; });
        if (ticked != listed.end()) {
            model->tapCompletion(*ticked, 60);
        }
        table().verticalScrollBar()->setValue(200);
        const int scrolled = table().verticalScrollBar()->value();
        settleReads();
        EXPECT_EQ(table().verticalScrollBar()->value(), scrolled);

        // Far down the list the rows on screen draw what a full reload
        // draws, before anything asks for the rows whole; then again after
        // a commit of a few rows above, on and below the screen.
        const int down = table().verticalScrollBar()->maximum() * 3 / 4;
        table().verticalScrollBar()->setValue(down);
        drainEvents();
        expectWidgetsReadAfresh(c.list);
        EXPECT_EQ(rows(), whole(c.list, c.byList));
        expectRowsReadAfresh(c.list);
        const std::vector<TaskRecord> shown = model->store().smartList(c.list, today);
        const std::size_t onScreen = static_cast<std::size_t>(table().visibleRows().first);
        retitle({shown.front().id, shown[std::min(onScreen, shown.size() - 1)].id, shown.back().id});
        drainEvents();
        settleReads();
        EXPECT_EQ(table().verticalScrollBar()->value(), down);
        expectWidgetsReadAfresh(c.list);
        EXPECT_EQ(rows(), whole(c.list, c.byList));
        expectRowsReadAfresh(c.list);
        EXPECT_EQ(model->selectedTaskIDs(), QStringList{picked});
        if (ticked != listed.end()) {
            model->tapCompletion(*ticked, 60);
        }
        model->setSelection(std::nullopt);
        drainEvents();
    }
}

// A commit that moves to-dos across the first screenful while a long list
// shows: at once the fresh head shows above the rows held before, no to-do
// drawn twice and no section twice; once the whole arrives, the rows are
// those a full reload makes, with the selection, the pending tick and the
// scroll position kept.
TEST_F(TaskListLongSmartList, ACommitAcrossTheFirstScreenfulShowsEachToDoOnce)
{
    spread(1200);
    struct Case {
        const char* what;
        SmartList list;
        Grouping grouping;
        bool byList;
    };
    const Case cases[] = {
        {"Starred, by list", SmartList::Starred, Grouping::list, true},
        {"All, ungrouped", SmartList::All, Grouping::ungrouped, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->setGroupings({{QStringLiteral("smart:starred"), c.grouping}, {QStringLiteral("smart:all"), c.grouping}});
        model->setSelection(Selection::smart(c.list));
        settleReads();
        const std::vector<TaskRecord> listed = model->store().smartList(c.list, today);
        const TaskRecord& low = listed[listed.size() - 5];
        const TaskRecord& high = listed[2];
        const QString picked = listed[1].id;
        model->setSelectedTaskIDs({picked});
        const auto ticked = std::find_if(listed.begin() + 300, listed.end(), [](const TaskRecord& t) { return !t.completed; });
        model->tapCompletion(*ticked, 60);
        table().verticalScrollBar()->setValue(300);
        const int scrolled = table().verticalScrollBar()->value();
        drainEvents();

        // The lowest to-do goes to the top of the first list, the head's
        // third to the bottom of it.
        model->store().write([&](sql::Handle& h) {
            TaskRecord up = low;
            up.listID = home;
            up.position = QStringLiteral("0");
            Store::saveRow(up, h);
            TaskRecord down = high;
            down.position = QStringLiteral("zz");
            Store::saveRow(down, h);
        });
        model->noteStoreChange();
        QCoreApplication::processEvents();
        const QStringList expected = whole(c.list, c.byList);
        const QStringList now = rows();
        EXPECT_EQ(now.mid(0, 60), expected.mid(0, 60));
        EXPECT_EQ(QSet<QString>(now.begin(), now.end()).size(), now.size());

        settleReads();
        EXPECT_EQ(rows(), expected);
        expectRowsReadAfresh(c.list);
        expectWidgetsReadAfresh(c.list);
        EXPECT_EQ(model->selectedTaskIDs(), QStringList{picked});
        EXPECT_EQ(table().verticalScrollBar()->value(), scrolled);
        model->tapCompletion(*ticked, 60);
        model->setSelection(std::nullopt);
        drainEvents();
    }
}

// Pictures for review, light and dark: a long smart list in sections by
// list, far down its rows once its whole has arrived, in
// gallery/task-list-long under the build folder.
TEST_F(TaskListLongSmartList, ReviewPicturesFarDownALongList)
{
    const Gallery gallery(QStringLiteral("task-list-long"));
    spread(1200);
    window.resize(560, 640);
    model->setSelection(Selection::smart(SmartList::Starred));
    drainEvents();
    settleReads();
    table().verticalScrollBar()->setValue(table().verticalScrollBar()->maximum() / 2);
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        clock.advance(std::chrono::seconds(1));
        drainEvents();
        expectWidgetsReadAfresh(SmartList::Starred);
        EXPECT_TRUE(gallery.save(window, QStringLiteral("starred-by-list-far-down-") + QString::fromLatin1(mode))) << mode;
    }
}
