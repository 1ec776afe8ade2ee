#include "app/shell/AppModel.h"
#include "app/shell/SmartListReader.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/GroupingStore.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/HeldApartRead.h"
#include "testing/store/RecordMakers.h"


#include <gtest/gtest.h>

#include <QScrollBar>

#include <algorithm>

using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

// All in sections and the agents' list, on an account of more than a
// screenful: lists whose first screenful is no head of an order. Newly
// shown, the pane draws its first screenful, or no row (Agents by agent
// status where its agent made too many things to count them) until the
// whole is read apart; after a change it keeps what it shows until then;
// it ends with exactly the whole, sections and all.
class TaskListGroupedSmartList : public TaskListFixture {
protected:
    QString home = list(QStringLiteral("Home"));
    QString work = list(QStringLiteral("Work"));
    QString today = Store::localDate(clock.now(), 0);
    QString agent = QStringLiteral("ag-helper");
    int added = 0;

    TaskListGroupedSmartList()
    {
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, UserRecord(agent, 1, std::nullopt, QStringLiteral("Helper"), QString(), std::nullopt,
                QStringLiteral("agent"), model->account().userID, std::nullopt));
        });
    }

    // Tagged #home, #work or not at all; every other one the agent's.
    void fill(int count, const QString& position = {})
    {
        static const char* tags[] = {" #home", " #work", ""};
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < count; ++i, ++added) {
                TaskRecord t;
                t.id = QStringLiteral("g%1").arg(added, 4, 10, QLatin1Char('0'));
                t.revision = 1;
                t.listID = added % 3 ? home : work;
                t.title = QStringLiteral("To-do %1").arg(added) + QLatin1String(tags[added % 3]);
                t.position = position.isEmpty() ? QStringLiteral("a%1").arg(added % 40, 2, 10, QLatin1Char('0')) : position;
                if (added % 2) {
                    t.assigneeID = agent;
                }
                RowCoding::insert(h, t);
            }
        });
    }
    // All as the store reads it, under a header of each tag in its order
    // and then of the untagged.
    QStringList byTag() const
    {
        QStringList homes{QStringLiteral("# #home")}, works{QStringLiteral("# #work")}, none{QStringLiteral("# No tag")};
        for (const TaskRecord& t : model->store().smartList(SmartList::All, today)) {
            (t.title.endsWith(QLatin1String("#home")) ? homes : t.title.endsWith(QLatin1String("#work")) ? works : none)
                .append(t.title);
        }
        return homes + works + none;
    }
    // All newly shown in the grouping: its first screenful, under the
    // section named, and then its whole, which begins with those rows.
    void firstScreenfulBeforeWhole(Grouping grouping, const QString& firstSection)
    {
        model->setGroupings({{QStringLiteral("smart:all"), grouping}});
        drainEvents();
        HeldApartRead held(model->store());
        show(Selection::smart(SmartList::All));
        const QStringList first = rows();
        ASSERT_EQ(shownToDos().size(), app::SmartListReader::headRows);
        held.release();
        settleReads();
        const QStringList whole = rows();
        ASSERT_GT(whole.size(), first.size());
        EXPECT_EQ(whole.mid(0, first.size()), first);
        EXPECT_EQ(first.front(), firstSection);
    }
    // The window's picture as `name`-light and `name`-dark.
    void saveBoth(const Gallery& gallery, const QString& name)
    {
        for (const char* mode : {"light", "dark"}) {
            putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
            clock.advance(std::chrono::seconds(1));
            drainEvents();
            EXPECT_TRUE(gallery.save(window, name + QLatin1Char('-') + QString::fromLatin1(mode))) << mode;
        }
    }
    // Of All's to-dos tagged #home, those at `every`th places from `from`,
    // `count` of them, tagged #work too.
    void alsoWork(std::size_t from, std::size_t every, std::size_t count)
    {
        std::vector<TaskRecord> homes = model->store().smartList(SmartList::All, today);
        std::erase_if(homes, [](const TaskRecord& t) { return !t.title.endsWith(QLatin1String("#home")); });
        model->store().write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < count; ++i) {
                TaskRecord& t = homes[from + i * every];
                t.title += QStringLiteral(" #work");
                RowCoding::update(h, t);
            }
        });
    }
    QStringList shownToDos() const
    {
        QStringList titles;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            if (row.content()) {
                titles.append(row.content()->task.title);
            }
        }
        return titles;
    }
};

} // namespace

TEST_F(TaskListGroupedSmartList, ShowsNothingStaleOrFalseUntilTheWholeArrivesThenExactlyTheWhole)
{
    fill(330);
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::tag}});
    drainEvents();
    show(Selection::smart(SmartList::All));
    settleReads();
    EXPECT_EQ(rows(), byTag());

    // A to-do added at the top of Home: the rows stay as they were until
    // the fresh whole lands, with it in its section.
    const QStringList before = rows();
    {
        HeldApartRead held(model->store());
        fill(1, QStringLiteral("0"));
        changed();
        EXPECT_EQ(rows(), before);
    }
    settleReads();
    EXPECT_EQ(rows(), byTag());
    EXPECT_NE(rows(), before);

    // The agents' list, newly shown: none of All's rows stays, and its
    // first screenful shows until its whole arrives.
    QStringList agents;
    for (const TaskRecord& t : model->store().agentsList(Store::AgentScope::mine)) {
        agents.append(t.title);
    }
    {
        HeldApartRead held(model->store());
        show(Selection::smart(SmartList::Agents));
        const QStringList first = shownToDos();
        ASSERT_EQ(first.size(), app::SmartListReader::headRows);
        for (const QString& title : first) {
            EXPECT_TRUE(agents.contains(title)) << title.toStdString();
        }
    }
    settleReads();
    QStringList shown = shownToDos();
    ASSERT_EQ(shown.size(), agents.size());
    EXPECT_GT(shown.size(), 100);
    std::sort(shown.begin(), shown.end());
    std::sort(agents.begin(), agents.end());
    EXPECT_EQ(shown, agents);

    // By tag too, the agents' list shows its first screenful at once, under
    // its first tag, once shown again after All.
    show(Selection::smart(SmartList::All));
    settleReads();
    model->setGroupings({{QStringLiteral("smart:agents"), Grouping::tag}});
    drainEvents();
    {
        HeldApartRead held(model->store());
        show(Selection::smart(SmartList::Agents));
        EXPECT_EQ(shownToDos().size(), app::SmartListReader::headRows);
        EXPECT_EQ(rows().value(0), QStringLiteral("# #home"));
    }
    settleReads();
    EXPECT_EQ(rows().value(0), QStringLiteral("# #home"));
    EXPECT_EQ(shownToDos().size(), agents.size());

    // Where its agents hold more to-dos than are read at once, in every
    // grouping its agents' to-dos are walked in All's order: its first
    // screenful shows at once all the same, the whole's first rows. By agent
    // status, a few the agent has claimed come first.
    show(Selection::smart(SmartList::All));
    settleReads();
    fill(1'800);
    const std::vector<TaskRecord> open = model->store().smartList(SmartList::All, today);
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < open.size(); i += 37) {
            TaskRecord t = open[i];
            t.dueDate = QStringLiteral("2024-01-02");
            if (t.assigneeID == agent) {
                t.agentClaimed = true;
                t.assignedAt = clock.now().addSecs(-60).toString(Qt::ISODateWithMs);
            }
            RowCoding::update(h, t);
        }
    });
    changed();
    const std::pair<Grouping, const char*> walked[] = {{Grouping::status, "# Working"}, {Grouping::agent, "# Helper"},
        {Grouping::person, "# Helper"}, {Grouping::list, "# Home"}, {Grouping::date, "# Overdue"},
        {Grouping::tag, "# #home"}, {Grouping::ungrouped, nullptr}};
    for (const auto& [grouping, firstSection] : walked) {
        SCOPED_TRACE(grouping.rawValue().toStdString());
        show(Selection::smart(SmartList::All));
        settleReads();
        model->setGroupings({{QStringLiteral("smart:agents"), grouping}});
        drainEvents();
        QStringList first;
        {
            HeldApartRead held(model->store());
            show(Selection::smart(SmartList::Agents));
            EXPECT_EQ(shownToDos().size(), app::SmartListReader::headRows);
            first = rows();
        }
        settleReads();
        ASSERT_FALSE(first.isEmpty());
        if (firstSection) {
            EXPECT_EQ(first.front(), QString::fromLatin1(firstSection));
        }
        EXPECT_EQ(rows().mid(0, first.size()), first);
    }

    // But where the agent made something within the day on more of its open
    // to-dos than are read at once, each before it was assigned, by agent
    // status it shows nothing until its whole arrives, and no words of an
    // empty list.
    fill(2'400);
    const std::vector<TaskRecord> more = model->store().smartList(SmartList::All, today);
    model->store().write([&](sql::Handle& h) {
        for (TaskRecord t : more) {
            if (t.assigneeID != agent)
                continue;
            t.assignedAt = clock.now().addSecs(-60).toString(Qt::ISODateWithMs);
            RowCoding::update(h, t);
            CommentRecord made = makeComment(UUIDv7::generate(clock.now().addSecs(-3600)), t.id, t.listID);
            made.authorID = agent;
            RowCoding::insert(h, made);
        }
    });
    changed();
    show(Selection::smart(SmartList::All));
    settleReads();
    model->setGroupings({{QStringLiteral("smart:agents"), Grouping::status}});
    drainEvents();
    {
        HeldApartRead held(model->store());
        show(Selection::smart(SmartList::Agents));
        EXPECT_EQ(rows(), QStringList());
    }
    settleReads();
    EXPECT_GT(shownToDos().size(), static_cast<std::size_t>(present::markedUpTo));
    EXPECT_EQ(rows().value(0), QStringLiteral("# Working"));
}

// Drawn from the whole made apart, an agent's section names the agent's
// owner, as the sections the window makes itself do.
TEST_F(TaskListGroupedSmartList, AnAgentsSectionFromTheWholeNamesItsOwner)
{
    const QString scout = QStringLiteral("ag-scout");
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, UserRecord(QStringLiteral("u-sam"), 1, std::nullopt, QStringLiteral("Sam"), QString(),
            std::nullopt, QStringLiteral("human"), std::nullopt, std::nullopt));
        RowCoding::insert(h, UserRecord(scout, 1, std::nullopt, QStringLiteral("Scout"), QString(), std::nullopt,
            QStringLiteral("agent"), QStringLiteral("u-sam"), std::nullopt));
    });
    fill(330);
    const std::vector<TaskRecord> all = model->store().smartList(SmartList::All, today);
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < all.size(); i += 10) {
            TaskRecord t = all[i];
            t.assigneeID = scout;
            RowCoding::update(h, t);
        }
    });
    QStringList helper{QStringLiteral("# Helper")};
    QStringList scouts{QStringLiteral("# Scout (Sam)")};
    QStringList none{QStringLiteral("# No agent")};
    for (const TaskRecord& t : model->store().smartList(SmartList::All, today)) {
        (t.assigneeID == agent ? helper : t.assigneeID == scout ? scouts : none).append(t.title);
    }
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::agent}});
    drainEvents();
    show(Selection::smart(SmartList::All));
    settleReads();
    EXPECT_EQ(rows(), helper + scouts + none);
}

// All by agent status, drawn from the whole made apart: the sections of the
// moment it was read, and once an agent's status has turned, those of the
// tick after it.
TEST_F(TaskListGroupedSmartList, ByStatusTheWholeIsDrawnInTheSectionsOfItsMomentAndRegroupedOnceOneTurns)
{
    fill(330);
    const QDateTime firstTick = app::AppModel::firstTick(clock.now());
    const std::vector<TaskRecord> all = model->store().smartList(SmartList::All, today);
    TaskRecord turning
        = *std::find_if(all.begin(), all.end(), [&](const TaskRecord& t) { return t.assigneeID == agent; });
    turning.agentClaimed = true;
    turning.assignedAt = firstTick.addSecs(90 - 86400).toString(Qt::ISODateWithMs);
    model->store().write([&](sql::Handle& h) { RowCoding::update(h, turning); });
    const auto grouped = [&] {
        const std::optional<std::vector<present::TaskSection>> sections = present::sections(
            model->store(), model->store().smartList(SmartList::All, today), Grouping::status, today, clock.now());
        QStringList out;
        for (const present::TaskSection& section : *sections) {
            out.append(QStringLiteral("# ") + section.title);
            for (const TaskRecord& t : section.tasks) {
                out.append(t.title);
            }
        }
        return out;
    };
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::status}});
    drainEvents();
    show(Selection::smart(SmartList::All));
    settleReads();
    const QStringList before = grouped();
    EXPECT_EQ(rows(), before);

    clock.advance(Clock::Duration(clock.now().msecsTo(firstTick.addSecs(120))));
    settleReads();
    EXPECT_EQ(rows(), grouped());
    EXPECT_NE(rows(), before) << "the turned status";
}

// In sections by person or by due date a long smart list draws its first
// screenful at once, before its whole is read: the rows the whole then
// shows first.
TEST_F(TaskListGroupedSmartList, ByPersonTheFirstScreenfulIsDrawnBeforeTheWholeArrives)
{
    fill(330);
    firstScreenfulBeforeWhole(Grouping::person, QStringLiteral("# Helper"));
}

TEST_F(TaskListGroupedSmartList, ByTagTheFirstScreenfulIsDrawnBeforeTheWholeArrives)
{
    fill(330);
    // A few of Home's first also tagged #work: their rows in its section
    // are not yet the screenful's, and are not drawn before the whole.
    alsoWork(0, 7, 5);
    firstScreenfulBeforeWhole(Grouping::tag, QStringLiteral("# #home"));
}

TEST_F(TaskListGroupedSmartList, ByDateTheFirstScreenfulIsDrawnBeforeTheWholeArrives)
{
    fill(330);
    // Every seventh overdue, in both lists.
    const std::vector<TaskRecord> all = model->store().smartList(SmartList::All, today);
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < all.size(); i += 7) {
            TaskRecord t = all[i];
            t.dueDate = QStringLiteral("2024-01-02");
            RowCoding::update(h, t);
        }
    });
    firstScreenfulBeforeWhole(Grouping::date, QStringLiteral("# Overdue"));
}

// Pictures for review, light and dark, in gallery/task-list-grouped under
// the build folder: All by person, its first screenful before the whole
// arrives, and All by agent once read, an agent's section naming its owner.
TEST_F(TaskListGroupedSmartList, ReviewPicturesInSectionsOfAssignees)
{
    const Gallery gallery(QStringLiteral("task-list-grouped"));
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, UserRecord(QStringLiteral("u-sam"), 1, std::nullopt, QStringLiteral("Sam"), QString(),
            std::nullopt, QStringLiteral("human"), std::nullopt, std::nullopt));
        RowCoding::insert(h, UserRecord(QStringLiteral("ag-scout"), 1, std::nullopt, QStringLiteral("Scout"), QString(),
            std::nullopt, QStringLiteral("agent"), QStringLiteral("u-sam"), std::nullopt));
    });
    fill(330);
    const std::vector<TaskRecord> all = model->store().smartList(SmartList::All, today);
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < 6; ++i) {
            TaskRecord t = all[i * 2];
            t.assigneeID = QStringLiteral("ag-scout");
            RowCoding::update(h, t);
        }
    });
    window.resize(560, 640);
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::person}});
    drainEvents();
    {
        HeldApartRead held(model->store());
        show(Selection::smart(SmartList::All));
        saveBoth(gallery, QStringLiteral("all-by-person-first-screenful"));
    }
    settleReads();
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::agent}});
    drainEvents();
    settleReads();
    // Scrolled to the end of the first agent's section, the next one's
    // header in view.
    const qsizetype scouts = rows().indexOf(QStringLiteral("# Scout (Sam)"));
    ASSERT_GT(scouts, 0);
    table().verticalScrollBar()->setValue(table().rectOfRow(static_cast<int>(scouts) - 3).top());
    saveBoth(gallery, QStringLiteral("all-by-agent"));
}

// All by due date's first screenful before the whole arrives, light and
// dark, in gallery/task-list-grouped: a few overdue, due today and
// tomorrow, the rest later or undated.
TEST_F(TaskListGroupedSmartList, ReviewPicturesByDueDate)
{
    const Gallery gallery(QStringLiteral("task-list-grouped"));
    fill(330);
    static const char* days[] = {"2024-02-01", "2024-03-04", "2024-03-05", "2024-04-01"};
    const std::vector<TaskRecord> open = model->store().smartList(SmartList::All, today);
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < open.size(); i += 5) {
            TaskRecord t = open[i];
            t.dueDate = QString::fromLatin1(days[(i / 5) % std::size(days)]);
            RowCoding::update(h, t);
        }
    });
    window.resize(560, 640);
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::date}});
    drainEvents();
    HeldApartRead held(model->store());
    show(Selection::smart(SmartList::All));
    ASSERT_EQ(rows().front(), QStringLiteral("# Overdue"));
    saveBoth(gallery, QStringLiteral("all-by-date-first-screenful"));
}

// All by tag's first screenful before the whole arrives, light and dark, in
// gallery/task-list-grouped: Home's first to-dos, a few of them #work too.
TEST_F(TaskListGroupedSmartList, ReviewPicturesByTag)
{
    const Gallery gallery(QStringLiteral("task-list-grouped"));
    fill(330);
    alsoWork(2, 2, 3);
    window.resize(560, 640);
    model->setGroupings({{QStringLiteral("smart:all"), Grouping::tag}});
    drainEvents();
    HeldApartRead held(model->store());
    show(Selection::smart(SmartList::All));
    ASSERT_EQ(rows().front(), QStringLiteral("# #home"));
    saveBoth(gallery, QStringLiteral("all-by-tag-first-screenful"));
}

// The Agents list by agent status, its agent holding more than are read
// whole, a few of them claimed: its first screenful, drawn before the
// whole arrives, working first, then waiting.
TEST_F(TaskListGroupedSmartList, ReviewPicturesByAgentStatus)
{
    const Gallery gallery(QStringLiteral("task-list-grouped"));
    fill(2'400);
    const std::vector<TaskRecord> open = model->store().agentsList(Store::AgentScope::mine);
    ASSERT_GT(open.size(), static_cast<std::size_t>(present::statusesUpTo));
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < open.size(); i += 200) {
            TaskRecord t = open[i];
            t.agentClaimed = true;
            t.assignedAt = clock.now().addSecs(-60).toString(Qt::ISODateWithMs);
            RowCoding::update(h, t);
        }
    });
    window.resize(560, 640);
    model->setGroupings({{QStringLiteral("smart:agents"), Grouping::status}});
    drainEvents();
    HeldApartRead held(model->store());
    show(Selection::smart(SmartList::Agents));
    ASSERT_EQ(rows().front(), QStringLiteral("# Working"));
    EXPECT_TRUE(rows().contains(QStringLiteral("# Queued")));
    saveBoth(gallery, QStringLiteral("agents-by-status-first-screenful"));
}
