#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/PlainListReader.h"
#include "app/shell/PlainListWhole.h"
#include "app/views/controls/FocusField.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/Grouping.h"
#include "core/present/GroupingStore.h"
#include "core/present/ItemFilter.h"
#include "core/present/TaskRowContent.h"
#include "core/store/DayKey.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/RecordMakers.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace tf;
using namespace tf::testing;
using app::PlainListReader;
using app::Selection;

namespace {

// A plain list past the length that is read apart, and a short one to come
// from: the pane shows the long list's first rows at once, and what it ends
// up showing, rows and filter pills, is what reading it whole gives.
class TaskListLongList : public TaskListFixture {
protected:
    static constexpr int todos = static_cast<int>(PlainListReader::longFrom) + 100;
    QString big = list(QStringLiteral("Big"));
    QString small = list(QStringLiteral("Small"));

    TaskListLongList()
    {
        task(small, QStringLiteral("Only one"));
        // Positions repeat, ids run against them, titles carry tags and
        // every ninth is done.
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < todos; ++i) {
                TaskRecord t;
                t.id = QStringLiteral("t%1").arg((i * 37) % 10000, 4, 10, QLatin1Char('0'));
                t.revision = 1;
                t.listID = big;
                t.title = QStringLiteral("%1 to-do %2 #%3").arg(QChar(u'a' + (i * 11) % 26)).arg(i).arg(i % 2 ? "home" : "work");
                t.position = QStringLiteral("a%1").arg(i % 40, 2, 10, QLatin1Char('0'));
                t.completed = i % 9 == 0;
                t.completedAt = t.completed ? std::optional(QStringLiteral("2024-03-01T10:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0')))
                                            : std::nullopt;
                RowCoding::insert(h, t);
            }
        });
        changed();
        show(Selection::list(small));
        settleReads();
    }

    // The rows as reading the list whole at once draws them, under a filter
    // the list offers.
    QStringList whole(const ItemFilter& filter = ItemFilter::all()) const
    {
        std::vector<TaskRecord> tasks = model->store().sortedTasks(big);
        std::erase_if(tasks, [&](const TaskRecord& t) { return !filter.matches(t, model->store()); });
        const app::SelectionContents::Shown shown = app::SelectionContents::parted(std::move(tasks));
        QStringList out;
        for (const TaskRecord& t : shown.open) {
            out.append(t.title);
        }
        if (!shown.done.empty()) {
            out.append(QStringLiteral("toggle %1 hidden").arg(shown.done.size()));
        }
        return out;
    }
    // Each pill as its title; nothing while the bar is hidden.
    QStringList pills() const
    {
        QStringList out;
        if (pane->filterBar()->isHidden()) {
            return out;
        }
        for (const QAbstractButton* b : pane->filterPills()) {
            out << b->accessibleName();
        }
        return out;
    }
    QStringList counted() const
    {
        const Store& store = model->store();
        QStringList out;
        for (const ItemFilter::Pill& p : ItemFilter::bar(store.tasks(big), model->itemFilter(), store).pills) {
            out << p.label + QStringLiteral("  ") + QString::number(p.count);
        }
        return out;
    }
    // Some to-dos in both tags or none, some due, some assigned to a
    // person, some to agents: waiting, claimed lately or two days ago,
    // acted on by the agent or only by someone else, or held by an agent
    // that never acts; done ones among them all, listed.
    void dressForSections()
    {
        setShowCompleted(true);
        const QDateTime start = model->clock().now();
        const QString today = Store::localDate(start, 0);
        const QString scout = QStringLiteral("ag-scout");
        const QString idle = QStringLiteral("ag-idle");
        model->store().write([&](sql::Handle& h) {
            UserRecord person = makeUser(QStringLiteral("u-ann"));
            person.name = QStringLiteral("ann");
            RowCoding::insert(h, person);
            for (const QString& id : {scout, idle}) {
                UserRecord agent = makeUser(id);
                agent.kind = QStringLiteral("agent");
                RowCoding::insert(h, agent);
            }
        });
        std::vector<TaskRecord> made = model->store().sortedTasks(big);
        model->store().write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < made.size(); ++i) {
                TaskRecord& t = made[i];
                if (i % 5 == 1) {
                    t.title += QStringLiteral(" #home #work");
                } else if (i % 5 == 2) {
                    t.title = QStringLiteral("plain %1").arg(i);
                }
                t.dueDate = i % 7 == 3 ? std::optional(QStringLiteral("2001-01-01"))
                    : i % 7 == 4       ? std::optional(today)
                                       : std::nullopt;
                t.assigneeID = i % 3 == 0 ? std::optional(QStringLiteral("u-ann")) : std::nullopt;
                const std::size_t work = i / 3 % 6;
                if (i % 3 == 1 && work < 5) {
                    t.assigneeID = work == 4 ? idle : scout;
                    t.assignedAt = start.addSecs(work == 2 ? -2 * 86400 : -600).toString(Qt::ISODateWithMs);
                    t.agentClaimed = work == 1 || work == 2;
                    if (work == 3) {
                        CommentRecord comment = makeComment(UUIDv7::generate(start.addSecs(-60)), t.id, big);
                        comment.authorID = i % 2 ? scout : QStringLiteral("u-ann");
                        RowCoding::insert(h, comment);
                    }
                }
                RowCoding::update(h, t);
            }
        });
        changed();
    }
    // Each header as "# title", each to-do as its section's key and title.
    QStringList sectioned() const
    {
        QStringList out;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            const TaskRowContent* content = row.content();
            out.append(content ? content->section.value_or(QStringLiteral("-")) + QStringLiteral("|") + content->task.title
                               : describe(row));
        }
        return out;
    }
    // The same of a fresh grouping of the list as stored.
    QStringList expectedIn(Grouping grouping) const
    {
        const QString today = Store::localDate(model->clock().now(), 0);
        const app::SelectionContents::Shown shown = app::SelectionContents::parted(model->store().sortedTasks(big));
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(model->store(), shown.open, grouping, today, model->clock().now());
        QStringList out;
        for (const present::TaskSection& section : *sections) {
            out.append(QStringLiteral("# ") + section.title);
            for (const TaskRecord& t : section.tasks) {
                out.append(section.id + QStringLiteral("|") + t.title);
            }
        }
        out.append(QStringLiteral("toggle %1 shown").arg(shown.done.size()));
        for (const TaskRecord& t : shown.done) {
            out.append(QStringLiteral("-|") + t.title);
        }
        return out;
    }
    // Every fiftieth to-do from the third given to the agent "ag-scout",
    // `claim` setting how; `more` writes what else the case needs.
    void giveToScout(const std::function<void(TaskRecord&, std::size_t)>& claim,
        const std::function<void(sql::Handle&, std::vector<TaskRecord>&)>& more = {}, std::size_t every = 50)
    {
        std::vector<TaskRecord> made = model->store().sortedTasks(big);
        model->store().write([&](sql::Handle& h) {
            if (!Store::fetch<UserRecord>(QStringLiteral("ag-scout"), h)) {
                UserRecord agent = makeUser(QStringLiteral("ag-scout"));
                agent.kind = QStringLiteral("agent");
                RowCoding::insert(h, agent);
            }
            for (std::size_t i = 2; i < made.size(); i += every) {
                TaskRecord& t = made[i];
                t.assigneeID = QStringLiteral("ag-scout");
                claim(t, i);
                RowCoding::update(h, t);
            }
            if (more) {
                more(h, made);
            }
        });
        changed();
    }
    // Every fiftieth waiting, which never turns, or claimed two days ago,
    // quiet; and one more claimed a day ago but for the first tick and 90
    // seconds, its title ending in `more`.
    void giveToScoutOneTurning(const QString& more = QString())
    {
        const QDateTime firstTick = app::AppModel::firstTick(clock.now());
        giveToScout(
            [&](TaskRecord& t, std::size_t i) {
                t.agentClaimed = i % 3 != 0;
                t.assignedAt = clock.now().addSecs(-2 * 86400).toString(Qt::ISODateWithMs);
            },
            [&](sql::Handle& h, std::vector<TaskRecord>& made) {
                TaskRecord& turning = made[5];
                turning.title += more;
                turning.assigneeID = QStringLiteral("ag-scout");
                turning.agentClaimed = true;
                turning.assignedAt = firstTick.addSecs(90 - 86400).toString(Qt::ISODateWithMs);
                RowCoding::update(h, turning);
            });
    }
    // The rows as grouping the list by agent status at once draws them
    // now, the done ones hidden.
    QStringList groupedByStatus(const ItemFilter& filter = ItemFilter::all()) const
    {
        std::vector<TaskRecord> tasks = model->store().sortedTasks(big);
        std::erase_if(tasks, [&](const TaskRecord& t) { return !filter.matches(t, model->store()); });
        const app::SelectionContents::Shown shown = app::SelectionContents::parted(std::move(tasks));
        const QDateTime now = model->clock().now();
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(model->store(), shown.open, Grouping::status, Store::localDate(now, 0), now);
        QStringList out;
        for (const present::TaskSection& section : *sections) {
            out.append(QStringLiteral("# ") + section.title);
            for (const TaskRecord& t : section.tasks) {
                out.append(t.title);
            }
        }
        out.append(QStringLiteral("toggle %1 hidden").arg(shown.done.size()));
        return out;
    }
    struct Picked {
        // The rows drawn before the filter is picked, and at once after.
        QStringList before;
        QStringList first;
    };
    // The long list shown and read whole, then `filter` picked on it and
    // its whole read through it.
    Picked pickOnBig(const ItemFilter& filter)
    {
        show(Selection::list(big));
        settleReads();
        Picked picked{rows(), {}};
        model->setItemFilter(filter);
        EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is read apart";
        picked.first = rows();
        settleReads();
        return picked;
    }
    // A grouping, a filter picked in it, and the list's sort.
    struct Through {
        Grouping grouping;
        ItemFilter filter;
        const char* sort;
    };
    // The long list sorted by `sort` in `grouping`, `filter` picked on it:
    // its first frame holds a screenful, headers and all, the first rows the
    // whole then shows.
    void firstFrameThrough(Grouping grouping, const char* sort, const ItemFilter& filter)
    {
        sortBig(sort);
        model->setGroupings({{*Selection::list(big).key(), grouping}});
        const auto [before, first] = pickOnBig(filter);
        EXPECT_NE(first, before);
        ASSERT_EQ(first.filter(QRegularExpression(QStringLiteral("^[^#]"))).size(), PlainListReader::headRows);
        EXPECT_EQ(first.front().startsWith(QStringLiteral("# ")), grouping != Grouping::ungrouped);
        EXPECT_EQ(first, rows().mid(0, first.size()));
        model->setItemFilter(ItemFilter::all());
        show(Selection::list(small));
        settleReads();
    }
    // An agent, Scout, and a person, ann.
    void addAgentAndPerson()
    {
        model->store().write([](sql::Handle& h) {
            UserRecord agent = makeUser(QStringLiteral("u-agent"));
            agent.name = QStringLiteral("Scout");
            agent.kind = QStringLiteral("agent");
            RowCoding::insert(h, agent);
            UserRecord person = makeUser(QStringLiteral("u-ann"));
            person.name = QStringLiteral("ann");
            RowCoding::insert(h, person);
        });
    }
    // The long list sorted by `sort`; by hand, most of its to-dos are named
    // out of its order, some nowhere.
    void sortBig(const char* sort)
    {
        if (QLatin1String(sort) == QLatin1String("manual")) {
            QStringList ids;
            for (const TaskRecord& t : model->store().sortedTasks(big)) {
                ids.append(t.id);
            }
            model->engine().order().writeListPreference(big, QStringLiteral("manual"), scrambledManualOrder(ids));
        } else {
            model->engine().order().setSort(big, QString::fromLatin1(sort));
        }
        drainEvents();
    }
    QString drawnID(int row) const { return pane->drawnRows()[static_cast<std::size_t>(row)].content()->task.id; }
    // The first to-do drawn that `fits`, renamed, its tags kept.
    void renameFirstDrawn(const std::function<bool(const TaskRecord&)>& fits)
    {
        for (const app::TaskListRow& row : pane->rowsAsMade()) {
            if (const TaskRowContent* content = row.content(); content && fits(content->task)) {
                TaskRecord t = content->task;
                t.title += QStringLiteral(" renamed");
                model->store().write([&](sql::Handle& h) { RowCoding::update(h, t); });
                changed();
                return;
            }
        }
        ADD_FAILURE() << "no such to-do drawn";
    }
    // By agent status, through `filter`: a minute that turns no status keeps
    // the very rows drawn, and reads nothing; the minute past a turn makes
    // the turned row alone again, in its new section; the first of a new day
    // reads the whole again, the rows drawn standing until it arrives.
    void ticksThroughATurnAndANewDay(const ItemFilter& filter)
    {
        // Through the tag, still a long list.
        if (!(filter == ItemFilter::all())) {
            model->store().write([&](sql::Handle& h) {
                for (int i = 0; i < PlainListReader::longFrom; ++i) {
                    TaskRecord t = makeTask(QStringLiteral("more%1").arg(i, 4, 10, QLatin1Char('0')), big);
                    t.title = QStringLiteral("more to-do %1 #home").arg(i);
                    t.position = QStringLiteral("a%1").arg(i % 40, 2, 10, QLatin1Char('0'));
                    RowCoding::insert(h, t);
                }
            });
            changed();
        }
        giveToScoutOneTurning(QStringLiteral(" #home"));
        model->setGroupings({{*Selection::list(big).key(), Grouping::status}});
        // What each drawn row is: its content or its header, as an address.
        const auto drawnObjects = [&] {
            std::vector<const void*> out;
            for (const app::TaskListRow& row : pane->rowsAsMade()) {
                out.push_back(row.content() ? static_cast<const void*>(row.content()) : row.sectionHeader());
            }
            return out;
        };
        // Rows moved keep what they are: only those not drawn before count.
        const auto madeAgain = [&](const std::vector<const void*>& before) {
            const std::set<const void*> drawnBefore(before.begin(), before.end());
            const std::vector<const void*> now = drawnObjects();
            return static_cast<std::size_t>(
                std::count_if(now.begin(), now.end(), [&](const void* row) { return !drawnBefore.contains(row); }));
        };
        // Drawn at once, its row alone made again.
        const auto renameOneOfNoAgents = [this] { renameFirstDrawn([](const TaskRecord& t) { return !t.assigneeID; }); };
        struct Step {
            const char* what;
            std::function<void()> move;
            bool readsAgain;
            std::size_t madeAgain = 0;
        };
        const Step steps[] = {
            {"the first tick", [this] { toNextTick(); }, false},
            {"one of no agent's renamed", renameOneOfNoAgents, false, 1},
            {"a minute on, still before the turn", [this] { toNextTick(); }, false},
            {"the tick past the turn", [this] { toNextTick(); }, false, 1},
            {"a minute on, all quiet", [this] { toNextTick(); }, false},
            {"the first tick of the next day", [this] { pastMidnight(); }, true},
            {"a minute into that day", [this] { toNextTick(); }, false},
        };
        model->setSelection(Selection::list(big));
        model->setItemFilter(filter);
        settleReads();
        ASSERT_EQ(rows(), groupedByStatus(filter));
        const std::vector<app::TaskListRow>& asMade = pane->rowsAsMade();
        ASSERT_TRUE(std::any_of(asMade.begin(), asMade.end(), [](const app::TaskListRow& row) { return row.content() && !row.bare(); }))
            << "the rows on screen were drawn with their facts";
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const QStringList drawn = rows();
            const std::vector<const void*> objects = drawnObjects();
            step.move();
            if (!step.readsAgain) {
                EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "nothing read";
                EXPECT_EQ(madeAgain(objects), step.madeAgain) << "no other row made again";
                EXPECT_EQ(rows(), groupedByStatus(filter));
                continue;
            }
            EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is read again";
            EXPECT_EQ(rows(), drawn) << "drawn until it arrives";
            settleReads();
            EXPECT_EQ(rows(), groupedByStatus(filter));
            const QString today = Store::localDate(clock.now(), 0);
            for (const app::TaskListRow& row : pane->rowsAsMade()) {
                if (const TaskRowContent* content = row.content()) {
                    ASSERT_EQ(content->today, today) << content->task.title.toStdString();
                }
            }
        }
    }
    // The clock to the minute's next tick, or to half a minute into the
    // next day, and what that sets off.
    void toNextTick()
    {
        clock.advance(Clock::Duration(clock.now().msecsTo(app::AppModel::firstTick(clock.now()))));
        drainEvents();
    }
    void pastMidnight()
    {
        const QDateTime local = clock.now().toLocalTime();
        clock.jumpTo(QDateTime(local.date().addDays(1), QTime(0, 0, 30), local.timeZone()).toUTC());
        drainEvents();
    }
};

} // namespace

TEST_F(TaskListLongList, SelectingShowsTheFirstRowsAtOnceThenTheWholeWithItsCounts)
{
    struct Case {
        const char* sort;
        // Whether the sort's first rows are read at once.
        bool head;
        // Whether most titles are first put outside ASCII, tying in case and
        // composition, some twice under an id outside it, as a list in
        // another language.
        bool outsideAscii = false;
    };
    // By hand the order is the one seen when switching: by title, the done
    // to-dos named among the open ones.
    const Case cases[] = {{"", true}, {"recent", true}, {"alpha", true}, {"manual", true}, {"alpha", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.sort ? c.sort : "the list's own order");
        if (c.outsideAscii) {
            const char* spellings[] = {"\xC3\x89lan %1", "e\xCC\x81lan %1", "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB0 %1",
                "\xD0\xB7\xD0\xB0\xD0\xB4\xD0\xB0 %1", "\xC3\x9C" "ber %1", "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 %1"};
            const std::vector<TaskRecord> made = model->store().tasks(big);
            model->store().write([&](sql::Handle& h) {
                for (std::size_t i = 0; i < made.size(); ++i) {
                    TaskRecord t = made[i];
                    t.title = QString::fromUtf8(spellings[i % 6]).arg(i / 12) + QLatin1String(i % 2 ? " #home" : " #work");
                    RowCoding::update(h, t);
                    if (i % 5 == 2) {
                        t.id = QStringLiteral("\u00e9") + t.id;
                        RowCoding::insert(h, t);
                    }
                }
            });
            changed();
        }
        if (*c.sort) {
            model->engine().order().setSort(big, QString::fromLatin1(c.sort));
            drainEvents();
        }
        model->setSelection(Selection::list(big));
        EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is read apart";
        EXPECT_EQ(rows(), c.head ? whole().mid(0, PlainListReader::headRows) : QStringList())
            << "never rows out of order";
        EXPECT_TRUE(pills().isEmpty()) << "counted with the whole";
        EXPECT_FALSE(pane->canReorder()) << "no drop between rows that are not all there";
        settleReads();
        EXPECT_EQ(rows(), whole());
        EXPECT_EQ(pills(), counted());
        EXPECT_EQ(pills().front(), QStringLiteral("All  %1").arg(whole().size() - 1));
        show(Selection::list(small));
        settleReads();
        model->setSelection(Selection::list(big));
        EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "no commit since: the whole held shows at once";
        EXPECT_EQ(rows(), whole());
        show(Selection::list(small));
    }
}

TEST_F(TaskListLongList, WhatHappensWhileTheWholeIsReadLandsOnTheTrueToDos)
{
    QString completed;
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"a row of the first screenful completed",
            [&] {
                completed = drawnID(3);
                complete(completed);
            }},
        {"a to-do typed into the add field",
            [&] {
                pane->addField()->setFocus();
                QTest::keyClicks(pane->addField(), QStringLiteral("Typed meanwhile #new"));
                QTest::keyClick(pane->addField(), Qt::Key_Return);
                drainEvents();
            }},
        {"a sync renames a to-do below the first screenful",
            [&] {
                TaskRecord t = *model->store().fetch<TaskRecord>(QStringLiteral("t0370"));
                t.title = QStringLiteral("Renamed by a sync #synced");
                t.revision = 2;
                model->store().write([&](sql::Handle& h) { RowCoding::update(h, t); });
                changed();
            }},
        {"another list selected and this one again",
            [&] {
                show(Selection::list(small));
                model->setSelection(Selection::list(big));
            }},
        {"scrolled to the end of the first rows",
            [&] {
                QScrollBar* bar = table().verticalScrollBar();
                bar->setValue(bar->maximum());
                drainEvents();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A commit since the last whole: the list is read again.
        task(small, QString::fromLatin1(c.what));
        drainEvents();
        model->setSelection(Selection::list(big));
        ASSERT_EQ(rows(), whole().mid(0, PlainListReader::headRows));
        c.meanwhile();
        settleReads();
        EXPECT_EQ(rows(), whole());
        EXPECT_EQ(pills(), counted());
        EXPECT_TRUE(pane->canReorder()) << "the list's own order, all of it drawn";
        show(Selection::list(small));
        settleReads();
    }
    ASSERT_FALSE(completed.isEmpty());
    EXPECT_TRUE(model->store().fetch<TaskRecord>(completed)->completed) << "the row ticked is the to-do drawn";
}

TEST_F(TaskListLongList, AChangeOfMoreThanToDosKeepsTheRowsDrawnUntilTheNewWholeArrives)
{
    show(Selection::list(big));
    settleReads();
    QScrollBar* bar = table().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    drainEvents();
    const int scrolled = bar->value();
    const QStringList before = rows();
    const QStringList counts = pills();
    // A person arriving with it makes it no change of to-dos alone: the
    // list is read again.
    TaskRecord t = *model->store().fetch<TaskRecord>(QStringLiteral("t0370"));
    t.title = QStringLiteral("Renamed with a person's arrival");
    t.revision = 2;
    model->store().write([&](sql::Handle& h) {
        RowCoding::update(h, t);
        RowCoding::insert(h, makeUser(QStringLiteral("u-new")));
    });
    drainEvents();
    EXPECT_EQ(rows(), before) << "the rows drawn stand while the list is read";
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(pills(), counts) << "the counts drawn stand too";
    settleReads();
    EXPECT_EQ(rows(), whole());
    EXPECT_EQ(pills(), counted());
    EXPECT_TRUE(rows().contains(QStringLiteral("Renamed with a person's arrival")));
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(TaskListLongList, APillPickedShowsTheItemsItKeepsOnceTheListIsReadUnderIt)
{
    show(Selection::list(big));
    settleReads();
    const ItemFilter home = ItemFilter::tag(QStringLiteral("home"));
    model->setItemFilter(home);
    settleReads();
    EXPECT_EQ(rows(), whole(home));
    EXPECT_LT(rows().size(), whole().size());
    ASSERT_FALSE(pane->filterBar()->isHidden());
    QStringList on;
    for (const QAbstractButton* b : pane->filterPills()) {
        if (b->isChecked()) {
            on << b->accessibleName();
        }
    }
    EXPECT_EQ(on, QStringList{QStringLiteral("#home  %1").arg(whole(home).size() - 1)});
    EXPECT_EQ(pills(), counted()) << "the counts are of the whole list";
}

TEST_F(TaskListLongList, ByHandWhatChangesOnceTheWholeIsDrawnTakesTheOrderShown)
{
    model->engine().order().setSort(big, QStringLiteral("manual"));
    drainEvents();
    show(Selection::list(big));
    settleReads();
    ASSERT_EQ(rows(), whole());
    QString moved;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a done to-do the order names reopened by a sync",
            [&] {
                TaskRecord t = *model->store().fetch<TaskRecord>(QStringLiteral("t0333"));
                ASSERT_TRUE(t.completed);
                t.completed = false;
                t.completedAt = std::nullopt;
                t.revision = 2;
                model->store().write([&](sql::Handle& h) { RowCoding::update(h, t); });
                changed();
            }},
        {"a sync's to-do the order does not name",
            [&] {
                TaskRecord t = makeTask(QStringLiteral("t9999"), big);
                t.title = QStringLiteral("Synced, unnamed");
                model->store().write([&](sql::Handle& h) { RowCoding::insert(h, t); });
                changed();
            }},
        {"a row moved to the top", [&] {
             moved = drawnID(60);
             ASSERT_TRUE(pane->moveTasks({moved}, 0));
             changed();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        settleReads();
        EXPECT_EQ(rows(), whole());
    }
    EXPECT_EQ(drawnID(0), moved);
}

TEST_F(TaskListLongList, OnceTheWholeIsDrawnEachChangeOfToDosIsAmendedAtOnceAsAFreshReadShowsIt)
{
    // Written as one sync: the records as they come, each a revision on.
    const auto sync = [&](const QStringList& ids, const std::function<void(TaskRecord&)>& edit) {
        model->store().write([&](sql::Handle& h) {
            for (const QString& id : ids) {
                TaskRecord t = *Store::fetch<TaskRecord>(id, h);
                edit(t);
                ++t.revision;
                RowCoding::update(h, t);
            }
        });
        changed();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        // By hand, a move changes the order, no to-do: read again.
        bool amendedByHand = true;
    };
    // In turn: each lands on the to-dos the ones before left.
    const Case cases[] = {
        {"a sync moves one to-do up", [&] { sync({QStringLiteral("t0370")}, [](TaskRecord& t) { t.position = QStringLiteral("a00"); t.title = QStringLiteral("a moved up #synced"); }); }},
        {"a sync changes that one and another at once",
            [&] {
                sync({QStringLiteral("t0370"), QStringLiteral("t0407")}, [](TaskRecord& t) {
                    t.position = QStringLiteral("a39");
                    t.title = QStringLiteral("z moved down %1").arg(t.id);
                });
            }},
        {"a sync takes one to another list", [&] { sync({QStringLiteral("t0444")}, [&](TaskRecord& t) { t.listID = small; }); }},
        {"a sync swaps two to-dos' tags",
            [&] {
                sync({QStringLiteral("t0481"), QStringLiteral("t0518")}, [](TaskRecord& t) {
                    t.title = t.title.contains(QStringLiteral("#home")) ? t.title.replace(QStringLiteral("#home"), QStringLiteral("#work"))
                                                                        : t.title.replace(QStringLiteral("#work"), QStringLiteral("#home"));
                });
            }},
        {"a row ticked done",
            [&] {
                complete(drawnID(5));
                drainEvents();
            }},
        {"a row moved to the top",
            [&] {
                ASSERT_TRUE(pane->moveTasks({drawnID(60)}, 0));
                drainEvents();
            },
            false},
    };
    // Through a tag, a to-do changed out of it leaves the rows, one changed
    // into it joins them.
    const ItemFilter home = ItemFilter::tag(QStringLiteral("home"));
    for (const char* sort : {"", "manual"}) {
        if (*sort) {
            model->engine().order().setSort(big, QString::fromLatin1(sort));
            drainEvents();
        }
        for (const ItemFilter& filter : {ItemFilter::all(), home}) {
            SCOPED_TRACE(std::string(*sort ? sort : "the list's own order") + (filter == home ? ", through #home" : ""));
            show(Selection::list(big));
            model->setItemFilter(filter);
            settleReads();
            ASSERT_EQ(rows(), whole(filter));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                c.change();
                if (!*sort || c.amendedByHand) {
                    EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "amended, not read again";
                } else {
                    settleReads();
                }
                EXPECT_EQ(rows(), whole(filter));
                EXPECT_EQ(pills(), counted());
            }
            model->setItemFilter(ItemFilter::all());
            show(Selection::list(small));
            settleReads();
        }
    }
}

// Through a pill the rows are amended at once as the store changes, while
// the bar still offers it; a change that takes it away shows the list
// through the pill the bar falls back to, once read again.
TEST_F(TaskListLongList, ThroughAPillEachChangeIsAmendedAtOnceUntilTheBarNoLongerOffersIt)
{
    const auto makeKind = [&](const QStringList& ids, TaskRecord::Kind kind) {
        model->store().write([&](sql::Handle& h) {
            for (const QString& id : ids) {
                TaskRecord t = *Store::fetch<TaskRecord>(id, h);
                t.setKind(kind);
                ++t.revision;
                RowCoding::update(h, t);
            }
        });
        changed();
    };
    const QStringList pages{QStringLiteral("t0370"), QStringLiteral("t0407"), QStringLiteral("t0444")};
    makeKind(pages, TaskRecord::Kind::page);
    show(Selection::list(big));
    model->setItemFilter(ItemFilter::pages());
    settleReads();
    ASSERT_EQ(rows(), whole(ItemFilter::pages()));

    makeKind({QStringLiteral("t0481")}, TaskRecord::Kind::page);
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "a page more joins at once";
    EXPECT_EQ(rows(), whole(ItemFilter::pages()));
    EXPECT_EQ(pills(), counted());

    makeKind(pages + QStringList{QStringLiteral("t0481")}, TaskRecord::Kind::todo);
    EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "no page left: the list is read through the bar's fallback";
    settleReads();
    EXPECT_EQ(rows(), whole());
    EXPECT_EQ(pills(), counted());
}

// A pill picked shows at once the first rows the whole shows through it:
// of the pill's kind or file type, or of every kind where the list's open
// to-dos no longer offer it; where the titles' tags would tell, the rows
// drawn before stand until the whole arrives.
TEST_F(TaskListLongList, APillPickedShowsAtOnceTheFirstRowsTheWholeShowsThroughIt)
{
    struct Case {
        const char* what;
        ItemFilter filter;
        // The raw kind of the big list's i-th to-do in its order; none: as
        // made.
        std::function<std::optional<QString>(const TaskRecord&, int)> kindOf;
        // The short list holds an open page.
        bool pageElsewhere;
        bool head;
        // The name of the file of the i-th, when a file item.
        std::function<QString(int)> fileName = {};
    };
    const auto raw = [](const char* kind) { return std::optional(QString::fromLatin1(kind)); };
    const auto none = [](const TaskRecord&, int) { return std::optional<QString>(); };
    const auto everyFifthPage = [&](const TaskRecord&, int i) { return i % 5 == 0 ? raw("page") : std::nullopt; };
    const auto everyFifthFile = [&](const TaskRecord&, int i) { return i % 5 == 0 ? raw("file") : std::nullopt; };
    const auto pdfOrPng = [](int i) { return i % 10 == 0 ? QStringLiteral("report.pdf") : QStringLiteral("photo.png"); };
    const Case cases[] = {
        {"pages among to-dos, pages chosen", ItemFilter::pages(), everyFifthPage, false, true},
        {"pages among to-dos, to-dos chosen", ItemFilter::todos(), everyFifthPage, false, true},
        {"pages under both names", ItemFilter::pages(),
            [&](const TaskRecord&, int i) { return i % 4 == 0 ? raw(i % 8 ? "note" : "page") : std::nullopt; }, false,
            true},
        {"a screenful of items heading the to-dos, to-dos chosen", ItemFilter::todos(),
            [&](const TaskRecord&, int i) { return i < 300 ? raw(i % 2 ? "link" : "page") : std::nullopt; }, false,
            true},
        {"pages on another list alone: the pill falls back", ItemFilter::pages(), none, true, true},
        {"to-dos alone: no type pills", ItemFilter::todos(), none, false, true},
        {"every link done: the pill falls back", ItemFilter::links(),
            [&](const TaskRecord& t, int i) { return t.completed ? raw("link") : i % 7 == 0 ? raw("page") : std::nullopt; },
            false, true},
        {"fewer pages than a screenful: their done ones show", ItemFilter::pages(),
            [&](const TaskRecord&, int i) { return i % 40 == 0 ? raw("page") : std::nullopt; }, false, false},
        {"to-dos and files: the files' types tell", ItemFilter::todos(), everyFifthFile, false, true, pdfOrPng},
        {"files of two types among to-dos, one chosen", ItemFilter::files(QStringLiteral("PDF")), everyFifthFile, false,
            true, pdfOrPng},
        {"a type no open file holds: the pill falls back", ItemFilter::files(QStringLiteral("ZIP")), everyFifthFile,
            false, true, pdfOrPng},
        {"fewer files of the type than a screenful: their done ones show", ItemFilter::files(QStringLiteral("PDF")),
            everyFifthFile, false, false, [](int i) { return i % 40 == 0 ? QStringLiteral("a.pdf") : QStringLiteral("b.png"); }},
        {"more files than their types are read of at once, one type chosen", ItemFilter::files(QStringLiteral("PDF")),
            [&](const TaskRecord&, int) { return raw("file"); }, false, true, pdfOrPng},
        {"more files than their types are read of at once, too few of the type among them", ItemFilter::files(QStringLiteral("PDF")),
            [&](const TaskRecord&, int) { return raw("file"); }, false, true,
            [](int i) { return i % 12 == 0 ? QStringLiteral("report.pdf") : QStringLiteral("photo.png"); }},
        {"more files than their types are read of at once, to-dos chosen", ItemFilter::todos(),
            [&](const TaskRecord&, int i) { return i % 10 == 3 ? std::nullopt : raw("file"); }, false, true, pdfOrPng},
        {"more files than their types are read of at once, the type chosen only past them: looked for further",
            ItemFilter::files(QStringLiteral("ZIP")), [&](const TaskRecord&, int) { return raw("file"); }, false, true,
            [](int i) { return i >= 1500 && i % 3 == 0 ? QStringLiteral("backup.zip") : QStringLiteral("photo.png"); }},
        {"a tag", ItemFilter::tag(QStringLiteral("home")), everyFifthPage, false, true},
        {"a tag no open to-do holds: the bar falls back", ItemFilter::tag(QStringLiteral("elsewhere")), everyFifthPage,
            false, false},
    };
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    TaskRecord page = makeTask(QStringLiteral("p-elsewhere"), small);
    page.setKind(TaskRecord::Kind::page);
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, page); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->store().write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < made.size(); ++i) {
                TaskRecord t = made[i];
                if (const std::optional<QString> kind = c.kindOf(t, static_cast<int>(i))) {
                    t.kindValue = kind;
                }
                RowCoding::update(h, t);
                if (c.fileName && t.kind() == TaskRecord::Kind::file) {
                    const FileRecord file = makeFile(QStringLiteral("f-") + t.id, t.id, big, c.fileName(static_cast<int>(i)));
                    if (!RowCoding::update(h, file)) {
                        RowCoding::insert(h, file);
                    }
                }
            }
            page.completed = !c.pageElsewhere;
            RowCoding::update(h, page);
        });
        changed();
        const auto [before, first] = pickOnBig(c.filter);
        const Store& store = model->store();
        const ItemFilter applied = ItemFilter::applied(c.filter, store.sortedTasks(big), store);
        ASSERT_EQ(rows(), whole(applied));
        EXPECT_EQ(first, c.head ? rows().mid(0, PlainListReader::headRows) : before);
        model->setItemFilter(ItemFilter::all());
        show(Selection::list(small));
        settleReads();
    }
}

// Newest first, by hand and by title, a pill, a file type or a tag picked
// shows at once the first rows it keeps in that order, as the whole does
// once read.
TEST_F(TaskListLongList, UnderEverySortAPillOrATagPickedShowsAtOnceTheFirstRowsTheWholeShowsThroughIt)
{
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    // Every fifth a page, and the one after it a file, PDF or PNG.
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i + 1 < made.size(); i += 5) {
            TaskRecord t = made[i];
            t.setKind(TaskRecord::Kind::page);
            RowCoding::update(h, t);
            TaskRecord f = made[i + 1];
            f.setKind(TaskRecord::Kind::file);
            RowCoding::update(h, f);
            RowCoding::insert(h, makeFile(QStringLiteral("f-") + f.id, f.id, big,
                                     i % 10 == 0 ? QStringLiteral("report.pdf") : QStringLiteral("photo.png")));
        }
    });
    changed();
    for (const char* sort : {"recent", "manual", "alpha"}) {
        SCOPED_TRACE(sort);
        model->engine().order().setSort(big, QString::fromLatin1(sort));
        drainEvents();
        for (const ItemFilter& filter : {ItemFilter::todos(), ItemFilter::pages(), ItemFilter::files(QStringLiteral("PDF")),
                 ItemFilter::tag(QStringLiteral("work"))}) {
            SCOPED_TRACE(filter.id().toStdString());
            show(Selection::list(big));
            settleReads();
            model->setItemFilter(filter);
            EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is read apart";
            const QStringList first = rows();
            settleReads();
            ASSERT_EQ(rows(), whole(filter));
            EXPECT_EQ(first, rows().mid(0, PlainListReader::headRows));
            model->setItemFilter(ItemFilter::all());
            show(Selection::list(small));
            settleReads();
        }
    }
}

// A list of more files than their types are read of at once: a type picked
// shows at once its first files in every sort, as the whole does once read,
// whether the first files bear it or only later ones.
TEST_F(TaskListLongList, UnderEverySortATypeOfManyFilesPickedShowsAtOnceItsFirstFiles)
{
    struct Case {
        const char* what;
        // Whether the i-th file in the list's own order is a PDF, else a PNG.
        std::function<bool(std::size_t)> pdf;
    };
    const Case cases[] = {
        {"every fourth", [](std::size_t i) { return i % 4 == 0; }},
        {"every third past the first 1,500", [](std::size_t i) { return i >= 1500 && i % 3 == 0; }},
    };
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->store().write([&](sql::Handle& h) {
            // In the list's own order again.
            h.execute(QStringLiteral("DELETE FROM list_preferences"));
            h.execute(QStringLiteral("DELETE FROM files"));
            for (std::size_t i = 0; i < made.size(); ++i) {
                TaskRecord f = made[i];
                f.setKind(TaskRecord::Kind::file);
                RowCoding::update(h, f);
                RowCoding::insert(h, makeFile(QStringLiteral("f-") + f.id, f.id, big,
                                         c.pdf(i) ? QStringLiteral("report.pdf") : QStringLiteral("photo.png")));
            }
        });
        changed();
        for (const char* sort : {"own", "recent", "manual", "alpha"}) {
            SCOPED_TRACE(sort);
            if (std::string(sort) != "own") {
                model->engine().order().setSort(big, QString::fromLatin1(sort));
                drainEvents();
            }
            show(Selection::list(big));
            settleReads();
            model->setItemFilter(ItemFilter::files(QStringLiteral("PDF")));
            EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is read apart";
            const QStringList first = rows();
            settleReads();
            ASSERT_EQ(rows(), whole(ItemFilter::files(QStringLiteral("PDF"))));
            EXPECT_EQ(first, rows().mid(0, PlainListReader::headRows));
            model->setItemFilter(ItemFilter::all());
            show(Selection::list(small));
            settleReads();
        }
    }
}

// In sections by due date, by person, by agent, by agent status or by tag
// the rows shown at once are the first the whole shows, headers and all,
// whichever sections the list's to-dos fall in.
TEST_F(TaskListLongList, InSectionsTheFirstRowsAreTheFirstTheWholeShows)
{
    const QString today = Store::localDate(model->clock().now(), 0);
    const QString tomorrow = DayKey::dayAfter(today);
    addAgentAndPerson();
    const auto assigned = [](const char* id) { return std::optional(QString::fromLatin1(id)); };
    // The agent holds `held` of every `every` to-dos: the first waiting, the
    // others claimed, the last of them two days ago, so quiet by now.
    const auto holdMany = [&](TaskRecord& t, int i, int every, int held) {
        const int at = i % every;
        t.assigneeID = at < held ? assigned("u-agent") : i % 2 ? assigned("u-ann") : std::nullopt;
        t.agentClaimed = at != 0;
        t.assignedAt = model->clock().now().addDays(at == held - 1 ? -2 : 0).toString(Qt::ISODate);
    };
    // The agent holds two in three, more than are read whole: of them a
    // few claimed, half of those two days ago, the rest waiting.
    const auto holdThousands = [&](TaskRecord& t, int i) {
        t.assigneeID = i % 3 ? assigned("u-agent") : i % 2 ? assigned("u-ann") : std::nullopt;
        t.agentClaimed = i % 61 == 1;
        t.assignedAt = model->clock().now().addDays(i % 122 == 1 ? -2 : 0).toString(Qt::ISODate);
    };
    // A few to an unknown user, to a person, to an agent, the rest unassigned.
    const auto fewAssigned = [&](TaskRecord& t, int i) {
        t.assigneeID = i % 97 == 5 ? assigned("u-ghost")
            : i % 7 == 1           ? assigned("u-ann")
            : i % 11 == 2          ? assigned("u-agent")
                                   : std::nullopt;
    };
    // A rare tag first, its to-dos in the next too, the rest untagged.
    const auto rareTagFirst = [](TaskRecord& t, int i) {
        t.title = (i % 37 == 3 ? QStringLiteral("rare #Aardvark #home %1")
                : i % 3 == 0   ? QStringLiteral("both #home #work %1")
                               : QStringLiteral("plain %1"))
                      .arg(i);
    };
    struct Case {
        const char* what;
        Grouping grouping;
        // Sets the i-th to-do of the list's order in its section.
        std::function<void(TaskRecord&, int)> place;
        // The list's sort, from this case on.
        const char* sort = nullptr;
    };
    const Case cases[] = {
        {"more overdue than a screenful, a few due today, then the undated", Grouping::date,
            [&](TaskRecord& t, int i) {
                t.dueDate = i % 9 == 3 ? std::optional(QStringLiteral("2001-01-01"))
                    : i % 89 == 5      ? std::optional(today)
                                       : std::nullopt;
            }},
        {"due tomorrow and later among the undated, none overdue", Grouping::date,
            [&](TaskRecord& t, int i) {
                t.dueDate = i % 3 == 0 ? std::optional(QStringLiteral("2999-01-01"))
                    : i % 50 == 1      ? std::optional(tomorrow)
                                       : std::nullopt;
            }},
        {"all undated", Grouping::date, [](TaskRecord& t, int) { t.dueDate.reset(); }},
        {"a few to an unknown user, to a person, to an agent, the rest unassigned", Grouping::person, fewAssigned},
        {"the agent's few, then a person's with the unassigned", Grouping::agent,
            [&](TaskRecord& t, int i) {
                t.assigneeID = i % 13 == 4 ? assigned("u-agent") : i % 2 ? assigned("u-ann") : std::nullopt;
            }},
        {"the agent's few waiting or at work, then a person's with the unassigned", Grouping::status,
            [&](TaskRecord& t, int i) {
                t.assigneeID = i % 150 == 3 || i % 150 == 77 ? assigned("u-agent")
                    : i % 2                                 ? assigned("u-ann")
                                                            : std::nullopt;
                t.agentClaimed = i % 150 == 77;
                t.assignedAt = model->clock().now().toString(Qt::ISODate);
            }},
        {"the agent's sixty waiting or quiet, then the others", Grouping::status,
            [&](TaskRecord& t, int i) { holdMany(t, i, 70, 2); }},
        {"the agent's more than a screenful, waiting, at work or quiet", Grouping::status,
            [&](TaskRecord& t, int i) { holdMany(t, i, 40, 3); }},
        {"the agent's thousands, a few at work, then waiting", Grouping::status, holdThousands},
        {"by tag, a rare tag first, its to-dos in the next too, many in two tags, one outside ASCII, the rest untagged",
            Grouping::tag,
            [&](TaskRecord& t, int i) {
                t.title = (i % 37 == 3 ? QStringLiteral("rare #Aardvark #home %1")
                        : i % 3 == 0   ? QStringLiteral("both #home #work %1")
                        : i % 3 == 1   ? QString::fromUtf8("#\xC3\x89tude %1")
                                       : QStringLiteral("plain %1"))
                              .arg(i);
            }},
        {"by tag, no tag at all", Grouping::tag, [](TaskRecord& t, int i) { t.title = QStringLiteral("plain %1").arg(i); }},
        {"by title, a few due today, then the undated, tied in case", Grouping::date,
            [&](TaskRecord& t, int i) {
                t.dueDate = i % 89 == 5 ? std::optional(today) : std::nullopt;
                t.title = (i % 2 ? QStringLiteral("Same %1") : QStringLiteral("same %1")).arg(i % 300);
            },
            "alpha"},
        {"by title, more overdue than a screenful outside ASCII, then tomorrow's", Grouping::date,
            [&](TaskRecord& t, int i) {
                t.dueDate = i % 3 == 0 ? std::optional(QStringLiteral("2001-01-01")) : std::optional(tomorrow);
                t.title = QString::fromUtf8(i % 2 ? "\xC3\x89t\xC3\xA9 %1" : "e\xCC\x81te\xCC\x81 %1").arg(i % 500);
            }},
        {"by title, the agent's few, then a person's with the unassigned", Grouping::agent,
            [&](TaskRecord& t, int i) {
                t.assigneeID = i % 13 == 4 ? assigned("u-agent") : i % 2 ? assigned("u-ann") : std::nullopt;
                t.title = (i % 2 ? QStringLiteral("Call %1") : QStringLiteral("call %1")).arg(i % 400);
            },
            "alpha"},
        {"newest first, a few to an unknown user, to a person, to an agent, the rest unassigned", Grouping::person,
            fewAssigned, "recent"},
        {"newest first, by tag, a rare tag first, its to-dos in the next too, the rest untagged", Grouping::tag,
            rareTagFirst,
            "recent"},
        {"by title, by tag", Grouping::tag,
            [&](TaskRecord& t, int i) {
                t.title = (i % 5 == 0 ? QStringLiteral("Both #home #work %1") : QStringLiteral("plain #Home %1")).arg(i);
            },
            "alpha"},
        {"by hand, more overdue than a screenful, a few due today, then the undated", Grouping::date,
            [&](TaskRecord& t, int i) {
                t.dueDate = i % 9 == 3 ? std::optional(QStringLiteral("2001-01-01"))
                    : i % 89 == 5      ? std::optional(today)
                                       : std::nullopt;
            },
            "manual"},
        {"by hand, a few to an unknown user, to a person, to an agent, the rest unassigned", Grouping::person,
            fewAssigned},
        {"by hand, by tag, a rare tag first, its to-dos in the next too, the rest untagged", Grouping::tag,
            rareTagFirst},
        {"by hand, the agent's sixty waiting or quiet, then the others", Grouping::status,
            [&](TaskRecord& t, int i) { holdMany(t, i, 70, 2); }},
        {"newest first, the agent's more than a screenful, waiting, at work or quiet", Grouping::status,
            [&](TaskRecord& t, int i) { holdMany(t, i, 40, 3); }, "recent"},
        {"by title, the agent's thousands, a few at work, then waiting", Grouping::status, holdThousands, "alpha"},
    };
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sort) {
            sortBig(c.sort);
        }
        model->setGroupings({{*Selection::list(big).key(), c.grouping}});
        model->store().write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < made.size(); ++i) {
                TaskRecord t = made[i];
                c.place(t, static_cast<int>(i));
                RowCoding::update(h, t);
            }
        });
        changed();
        model->setSelection(Selection::list(big));
        EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is read apart";
        const QStringList first = rows();
        settleReads();
        ASSERT_EQ(first.filter(QRegularExpression(QStringLiteral("^[^#]"))).size(), PlainListReader::headRows);
        EXPECT_TRUE(first.front().startsWith(QStringLiteral("# ")));
        EXPECT_EQ(first, rows().mid(0, first.size()));
        show(Selection::list(small));
        settleReads();
    }
}

// In sections by due date, by person, by agent, by agent status or by tag,
// a pill, a file type or a tag picked shows at once the first rows the
// whole shows through it, headers and all, in every sort.
TEST_F(TaskListLongList, InSectionsAPillOrATagPickedShowsAtOnceTheFirstRowsTheWholeShowsThroughIt)
{
    const QString today = Store::localDate(model->clock().now(), 0);
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    addAgentAndPerson();
    model->store().write([&](sql::Handle& h) {
        // Every fifth a page and the one after it a file, PDF or PNG; some
        // overdue, a few due today; some to a person, some to the agent.
        for (std::size_t i = 0; i < made.size(); ++i) {
            TaskRecord t = made[i];
            if (i % 5 == 0) {
                t.setKind(TaskRecord::Kind::page);
            } else if (i % 5 == 1) {
                t.setKind(TaskRecord::Kind::file);
                RowCoding::insert(h, makeFile(QStringLiteral("f-") + t.id, t.id, big,
                                         i % 10 == 1 ? QStringLiteral("report.pdf") : QStringLiteral("photo.png")));
            }
            t.dueDate = i % 9 == 3 ? std::optional(QStringLiteral("2001-01-01"))
                : i % 89 == 5      ? std::optional(today)
                                   : std::nullopt;
            t.assigneeID = i % 7 == 1 ? std::optional(QStringLiteral("u-ann"))
                : i % 11 == 2         ? std::optional(QStringLiteral("u-agent"))
                                      : std::nullopt;
            RowCoding::update(h, t);
        }
    });
    changed();
    const ItemFilter pdf = ItemFilter::files(QStringLiteral("PDF")), work = ItemFilter::tag(QStringLiteral("work"));
    const Through cases[] = {
        {Grouping::date, ItemFilter::pages(), "own"},
        {Grouping::date, work, "manual"},
        {Grouping::date, pdf, "recent"},
        {Grouping::date, ItemFilter::todos(), "alpha"},
        {Grouping::person, work, "own"},
        {Grouping::person, ItemFilter::pages(), "recent"},
        {Grouping::agent, ItemFilter::todos(), "manual"},
        {Grouping::agent, pdf, "alpha"},
        {Grouping::status, work, "own"},
        {Grouping::status, ItemFilter::pages(), "manual"},
        {Grouping::tag, ItemFilter::pages(), "own"},
        {Grouping::tag, work, "recent"},
    };
    for (const Through& c : cases) {
        SCOPED_TRACE(c.grouping.rawValue().toStdString() + " " + c.filter.id().toStdString() + " " + c.sort);
        firstFrameThrough(c.grouping, c.sort, c.filter);
    }
}

// A pill or a tag that keeps few of a list, all past the first thousands of
// its order, where no walk of the list finds a screenful of them: its
// first frame shows them all the same, in every grouping and sort.
TEST_F(TaskListLongList, APillOrATagKeepingFewShowsAtOnceTheFirstRowsTheWholeShowsThroughIt)
{
    addAgentAndPerson();
    const QString today = Store::localDate(model->clock().now(), 0);
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    model->store().write([&](sql::Handle& h) {
        // Thousands first in the list's own order, none of them kept.
        for (int i = 0; i < 4000; ++i) {
            TaskRecord t = makeTask(QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), big);
            t.title = QStringLiteral("%1 early %2 #work").arg(QChar(u'a' + (i * 7) % 26)).arg(i);
            t.position = QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
            RowCoding::insert(h, t);
        }
        // Every twelfth of the rest a page, two of twelve files (a PDF and
        // a PNG), and every twelfth tagged, some of them due, assigned or
        // done.
        for (std::size_t i = 0; i < made.size(); ++i) {
            TaskRecord t = made[i];
            if (i % 12 == 3) {
                t.setKind(TaskRecord::Kind::page);
            }
            if (i % 12 == 9 || i % 12 == 11) {
                t.setKind(TaskRecord::Kind::file);
                RowCoding::insert(h, makeFile(QStringLiteral("f-") + t.id, t.id, big,
                                         i % 12 == 11 ? QStringLiteral("report.pdf") : QStringLiteral("photo.png")));
            }
            if (i % 12 == 7) {
                t.title += QStringLiteral(" #Trip");
            }
            t.dueDate = i % 9 == 3 ? std::optional(QStringLiteral("2001-01-01"))
                : i % 5 == 2       ? std::optional(today)
                                   : std::nullopt;
            t.assigneeID = i % 4 == 3 ? std::optional(QStringLiteral("u-ann"))
                : i % 6 == 1          ? std::optional(QStringLiteral("u-agent"))
                                      : std::nullopt;
            RowCoding::update(h, t);
        }
    });
    changed();
    const ItemFilter trip = ItemFilter::tag(QStringLiteral("trip")), pdf = ItemFilter::files(QStringLiteral("PDF"));
    const Through cases[] = {
        {Grouping::ungrouped, trip, "own"},
        {Grouping::ungrouped, trip, "manual"},
        {Grouping::ungrouped, trip, "recent"},
        {Grouping::ungrouped, ItemFilter::pages(), "manual"},
        {Grouping::ungrouped, ItemFilter::pages(), "recent"},
        {Grouping::ungrouped, pdf, "manual"},
        {Grouping::ungrouped, pdf, "recent"},
        {Grouping::ungrouped, trip, "alpha"},
        {Grouping::date, ItemFilter::pages(), "own"},
        {Grouping::date, trip, "recent"},
        {Grouping::person, trip, "manual"},
        {Grouping::status, ItemFilter::pages(), "alpha"},
        {Grouping::tag, trip, "own"},
        {Grouping::tag, ItemFilter::pages(), "manual"},
    };
    for (const Through& c : cases) {
        SCOPED_TRACE(c.grouping.rawValue().toStdString() + " " + c.filter.id().toStdString() + " " + c.sort);
        firstFrameThrough(c.grouping, c.sort, c.filter);
    }
}

// A tag too common in the store to read all its titles, held thinly past
// the first thousands of a list: no walk of decoded rows finds a screenful
// within its bound, yet the tag's screen lets the walk pass over rows cheaply
// enough to find one, in the list's own order, newest first and by title,
// ungrouped and in the long section of sections by date, person or agent
// status.
TEST_F(TaskListLongList, ATagTooCommonToReadWholeAndTooThinToWalkShowsAtOnceThroughItsScreen)
{
    model->store().write([&](sql::Handle& h) {
        for (int i = 0; i < 1100; ++i) {
            TaskRecord done = makeTask(QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0')), small);
            done.title = QStringLiteral("Long done #trip %1").arg(i);
            done.completed = true;
            RowCoding::insert(h, done);
        }
        for (int i = 0; i < 9000; ++i) {
            TaskRecord t = makeTask(QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), big);
            t.title = i % 60 == 7 ? QStringLiteral("Thin %1 #Trip").arg(i)
                : i % 60 == 37    ? QStringLiteral("Thin %1 #tripod").arg(i)
                                  : QStringLiteral("Thin %1").arg(i);
            t.position = QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
            RowCoding::insert(h, t);
        }
    });
    changed();
    const std::pair<Grouping, const char*> cases[] = {{Grouping::ungrouped, "own"}, {Grouping::ungrouped, "recent"},
        {Grouping::ungrouped, "alpha"}, {Grouping::date, "own"}, {Grouping::date, "alpha"},
        {Grouping::person, "recent"}, {Grouping::status, "own"}};
    for (const auto& [grouping, sort] : cases) {
        SCOPED_TRACE(grouping.rawValue().toStdString() + " " + sort);
        firstFrameThrough(grouping, sort, ItemFilter::tag(QStringLiteral("trip")));
    }
}

// A list of more files than their types are read of at once, in sections:
// a type picked shows at once its first files there, each file's type read
// as the head passes it.
TEST_F(TaskListLongList, InSectionsATypeOfManyFilesPickedShowsAtOnceItsFirstFiles)
{
    addAgentAndPerson();
    const QString today = Store::localDate(model->clock().now(), 0);
    const std::vector<TaskRecord> made = model->store().sortedTasks(big);
    model->store().write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            TaskRecord f = made[i];
            f.setKind(TaskRecord::Kind::file);
            f.dueDate = i % 9 == 3 ? std::optional(today) : std::nullopt;
            f.assigneeID = i % 7 == 1 ? std::optional(QStringLiteral("u-ann")) : std::nullopt;
            RowCoding::update(h, f);
            RowCoding::insert(h, makeFile(QStringLiteral("f-") + f.id, f.id, big,
                                     i % 4 == 0 ? QStringLiteral("report.pdf") : QStringLiteral("photo.png")));
        }
    });
    changed();
    const ItemFilter pdf = ItemFilter::files(QStringLiteral("PDF"));
    const std::pair<Grouping, const char*> cases[]
        = {{Grouping::date, "own"}, {Grouping::person, "manual"}, {Grouping::status, "recent"}, {Grouping::tag, "alpha"}};
    for (const auto& [grouping, sort] : cases) {
        SCOPED_TRACE(grouping.rawValue().toStdString() + " " + sort);
        firstFrameThrough(grouping, sort, pdf);
    }
}

// A long list's whole in sections, grouped on the worker, shows the
// sections and rows the list's to-dos make in the grouping, each row under
// its section's key, then the done ones, and again after its to-dos
// change; put in another grouping while shown, it ends in that one's.
TEST_F(TaskListLongList, InSectionsTheWholeShowsTheGroupingsSectionsAndEndsInANewOne)
{
    dressForSections();
    const QString today = Store::localDate(model->clock().now(), 0);
    const QString key = *Selection::list(big).key();
    struct Case {
        const char* what;
        Grouping grouping;
        Grouping next;
    };
    const Case cases[] = {
        {"by tag, some in two tags, some in none, then by date", Grouping::tag, Grouping::date},
        {"by date, then by person", Grouping::date, Grouping::person},
        {"by person, then by tag", Grouping::person, Grouping::tag},
        {"by agent, then ungrouped", Grouping::agent, Grouping::ungrouped},
        {"by agent status, then by agent", Grouping::status, Grouping::agent},
        {"by date, then by agent status", Grouping::date, Grouping::status},
    };
    auto* reader = pane->findChild<PlainListReader*>();
    ASSERT_NE(reader, nullptr);
    // Whether the whole held for the list as shown came grouped.
    const auto groupedApart = [&] {
        const std::optional<std::shared_ptr<const app::PlainListWhole>> held = reader->whole(big, ItemFilter::all(),
            model->store().listSort(big), today, model->grouping(), model->clock().now());
        return held && *held && (*held)->sections.has_value();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->setGroupings({{key, c.grouping}});
        model->setSelection(Selection::list(big));
        settleReads();
        EXPECT_EQ(sectioned(), expectedIn(c.grouping));
        EXPECT_TRUE(groupedApart());
        // A to-do renamed into another tag and completed, one assigned.
        std::vector<TaskRecord> now = model->store().sortedTasks(big);
        TaskRecord& renamed = now[1];
        renamed.title = QStringLiteral("renamed #errand");
        TaskRecord& done = now[4];
        done.completed = true;
        done.completedAt = QStringLiteral("2024-03-02T10:00:00Z");
        TaskRecord& assigned = now[8];
        assigned.assigneeID = QStringLiteral("u-ann");
        model->store().write([&](sql::Handle& h) {
            for (const TaskRecord* t : {&renamed, &done, &assigned}) {
                RowCoding::update(h, *t);
            }
        });
        changed();
        settleReads();
        EXPECT_EQ(sectioned(), expectedIn(c.grouping));
        model->setGroupings({{key, c.next}});
        settleReads();
        if (c.next == Grouping::ungrouped) {
            EXPECT_EQ(rows().mid(0, 3), whole().mid(0, 3));
            EXPECT_EQ(rows().size(), static_cast<qsizetype>(model->store().tasks(big).size()) + 1);
        } else {
            EXPECT_EQ(sectioned(), expectedIn(c.next));
            EXPECT_TRUE(groupedApart());
        }
        show(Selection::list(small));
        settleReads();
    }
}

// A change of to-dos shows at once, as a redraw in place or as rows moved
// between the sections drawn, into a new one or into the done ones, on
// screen or far off, the selection following; by agent status too, an
// agent's to-do taking its status of now.
TEST_F(TaskListLongList, InSectionsAChangeOfToDosShowsAtOnce)
{
    dressForSections();
    model->store().write([](sql::Handle& h) {
        UserRecord person = makeUser(QStringLiteral("u-al"));
        person.name = QStringLiteral("al");
        RowCoding::insert(h, person);
    });
    const QString key = *Selection::list(big).key();
    const QString today = Store::localDate(model->clock().now(), 0);
    // The to-do of the first drawn row that `fits`, from `from` on.
    const auto drawnToDo = [&](std::size_t from, const std::function<bool(const TaskRecord&)>& fits) {
        const std::vector<app::TaskListRow>& rows = pane->drawnRows();
        for (std::size_t i = from; i < rows.size(); ++i) {
            if (const TaskRowContent* content = rows[i].content(); content && fits(content->task)) {
                return content->task;
            }
        }
        ADD_FAILURE() << "no such to-do drawn";
        return TaskRecord();
    };
    const auto any = [](const TaskRecord&) { return true; };
    const auto open = [](const TaskRecord& t) { return !t.completed; };
    const auto inOneTag = [](const TaskRecord& t) { return !t.completed && t.title.count(QLatin1Char('#')) == 1; };
    const auto anAgents = [](const TaskRecord& t) { return !t.completed && t.assigneeID && t.assigneeID->startsWith(QStringLiteral("ag-")); };
    const auto noAgents = [](const TaskRecord& t) { return !t.completed && (!t.assigneeID || *t.assigneeID == QStringLiteral("u-ann")); };
    const auto inBothTags = [](const TaskRecord& t) { return t.title.contains(QStringLiteral("#home #work")); };
    const auto complete = [](TaskRecord& t) {
        t.completed = true;
        t.completedAt = QStringLiteral("2024-03-02T10:00:00Z");
    };
    struct Case {
        const char* what;
        Grouping grouping;
        std::size_t from;
        std::function<bool(const TaskRecord&)> fits;
        std::function<void(TaskRecord&)> change;
    };
    const Case cases[] = {
        {"by person, renamed on screen", Grouping::person, 0, any,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed"); }},
        {"by date, renamed on screen", Grouping::date, 0, any,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed"); }},
        {"by tag, renamed on screen in its tag", Grouping::tag, 0, inOneTag,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed ") + t.title.mid(t.title.indexOf(QLatin1Char('#'))); }},
        {"by person, given to nobody", Grouping::person, 0, [](const TaskRecord& t) { return t.assigneeID.has_value(); },
            [](TaskRecord& t) { t.assigneeID.reset(); }},
        {"by person, completed on screen", Grouping::person, 0, open, complete},
        {"by tag, completed in both tags", Grouping::tag, 0, [&](const TaskRecord& t) { return open(t) && inBothTags(t); },
            complete},
        {"by tag, moved from one tag to the other", Grouping::tag, 0, inOneTag,
            [](TaskRecord& t) { t.title = t.title.contains(QStringLiteral("#home")) ? QStringLiteral("moved #work") : QStringLiteral("moved #home"); }},
        {"by date, an overdue one due today", Grouping::date, 0,
            [&](const TaskRecord& t) { return !t.completed && t.dueDate && *t.dueDate < today; },
            [&](TaskRecord& t) { t.dueDate = today; }},
        {"by person, a done one opened again", Grouping::person, 0, [](const TaskRecord& t) { return t.completed; },
            [](TaskRecord& t) {
                t.completed = false;
                t.completedAt.reset();
            }},
        {"by person, given to one the list has none of", Grouping::person, 0, open,
            [](TaskRecord& t) { t.assigneeID = QStringLiteral("u-al"); }},
        {"by person, the only one of its person's given to nobody", Grouping::person, 0,
            [](const TaskRecord& t) { return t.assigneeID == QStringLiteral("u-al"); },
            [](TaskRecord& t) { t.assigneeID.reset(); }},
        {"by tag, one of two rows off screen", Grouping::tag, 0, inBothTags,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed #home #work"); }},
        {"by tag, renamed into another tag", Grouping::tag, 0, inOneTag,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed #errand"); }},
        {"by tag, the first in a tag before every other", Grouping::tag, 0, inOneTag,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed #aaa"); }},
        {"by agent status, an agent's renamed on screen", Grouping::status, 0, anAgents,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed"); }},
        {"by agent status, an agent's claimed", Grouping::status, 0,
            [&](const TaskRecord& t) { return anAgents(t) && !t.agentClaimed.value_or(false); },
            [](TaskRecord& t) { t.agentClaimed = true; }},
        {"by agent status, an agent's completed", Grouping::status, 0, anAgents, complete},
        {"by agent status, an agent's given to the agent that never acts", Grouping::status, 0,
            [&](const TaskRecord& t) { return anAgents(t) && t.assigneeID == QStringLiteral("ag-scout"); },
            [](TaskRecord& t) { t.assigneeID = QStringLiteral("ag-idle"); }},
        {"by agent status, one of no agent's renamed on screen", Grouping::status, 0, noAgents,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed"); }},
        {"by agent status, one of no agent's completed", Grouping::status, 0, noAgents, complete},
        {"by agent status, one of no agent's renamed far below", Grouping::status, 1500, noAgents,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed"); }},
        {"by agent status, one of no agent's given to an agent", Grouping::status, 0, noAgents,
            [](TaskRecord& t) { t.assigneeID = QStringLiteral("ag-scout"); }},
        {"by agent status, an agent's given to a person", Grouping::status, 0, anAgents,
            [](TaskRecord& t) { t.assigneeID = QStringLiteral("u-ann"); }},
        {"by agent status, one given to someone not stored", Grouping::status, 0, noAgents,
            [](TaskRecord& t) { t.assigneeID = QStringLiteral("ag-unknown"); }},
        {"by person, renamed far below the screen", Grouping::person, 1500, any,
            [](TaskRecord& t) { t.title = QStringLiteral("renamed"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->setGroupings({{key, c.grouping}});
        model->setSelection(Selection::list(big));
        settleReads();
        ASSERT_EQ(sectioned(), expectedIn(c.grouping));
        TaskRecord t = drawnToDo(c.from, c.fits);
        model->setSelectedTaskIDs({t.id});
        drainEvents();
        c.change(t);
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, t); });
        changed();
        EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "nothing read apart";
        EXPECT_EQ(sectioned(), expectedIn(c.grouping));
        settleReads();
        EXPECT_EQ(sectioned(), expectedIn(c.grouping));
        EXPECT_EQ(model->selectedTaskIDs(), QStringList{t.id});
        EXPECT_EQ(table().selectedRows().size(), std::size_t{1});
        show(Selection::list(small));
        settleReads();
    }
}

// Many to-dos changed in one commit, spread over the list and its
// sections, move at once up to a few hundred; more show with the new whole.
TEST_F(TaskListLongList, InSectionsManyToDosChangedAtOnceMoveAtOnceUpToAFewHundred)
{
    dressForSections();
    model->setGroupings({{*Selection::list(big).key(), Grouping::person}});
    model->setSelection(Selection::list(big));
    settleReads();
    struct Case {
        const char* what;
        std::size_t every;
        bool atOnce;
    };
    const Case cases[] = {
        {"every 40th completed or given to another", 40, true},
        {"every 6th completed or given to another", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TaskRecord> open = app::SelectionContents::parted(model->store().sortedTasks(big)).open;
        model->store().write([&](sql::Handle& h) {
            for (std::size_t i = 0; i < open.size(); i += c.every) {
                TaskRecord& t = open[i];
                if (i % 3 == 0) {
                    t.completed = true;
                    t.completedAt = QStringLiteral("2024-03-03T10:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0'));
                } else {
                    t.assigneeID = t.assigneeID ? std::nullopt : std::optional(QStringLiteral("u-ann"));
                }
                RowCoding::update(h, t);
            }
        });
        changed();
        EXPECT_EQ(app::DeferredWork::shared().pending() == 0, c.atOnce);
        if (c.atOnce) {
            EXPECT_EQ(sectioned(), expectedIn(Grouping::person));
        }
        settleReads();
        EXPECT_EQ(sectioned(), expectedIn(Grouping::person));
    }
}

// By agent status the whole is grouped for the moment it is read: the
// minute clock leaves it as drawn while no status turns. Once some have
// turned their rows move at once; past what is moved at once the whole is
// read again, the rows drawn standing until it arrives.
TEST_F(TaskListLongList, ByAgentStatusTheTurnedRowsMoveAtOnceOrWithTheWholeReadAgain)
{
    // Until each tick past `turn`, the rows stand as drawn.
    const auto ticksUntil = [&](const QDateTime& turn) {
        const QStringList drawn = rows();
        while (app::AppModel::firstTick(clock.now()) < turn) {
            toNextTick();
            EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "no status turned: the whole stands";
            EXPECT_EQ(rows(), drawn);
        }
        toNextTick();
    };
    QDateTime start = model->clock().now();
    // Claimed a day ago but for 150 seconds, claimed lately, waiting.
    giveToScout([&](TaskRecord& t, std::size_t i) {
        t.agentClaimed = i % 3 != 0;
        t.assignedAt = start.addSecs(i % 3 == 1 ? 150 - 86400 : -600).toString(Qt::ISODateWithMs);
    });
    model->setGroupings({{*Selection::list(big).key(), Grouping::status}});
    model->setSelection(Selection::list(big));
    settleReads();
    QStringList working = groupedByStatus();
    ASSERT_EQ(rows(), working);
    ticksUntil(start.addSecs(150));
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "a few turned: their rows move at once";
    EXPECT_EQ(rows(), groupedByStatus());
    EXPECT_NE(rows(), working) << "the ones claimed a day ago are quiet";

    // Every fourth working for 150 seconds more: more than are moved at once.
    start = model->clock().now();
    giveToScout(
        [&](TaskRecord& t, std::size_t) {
            t.agentClaimed = true;
            t.assignedAt = start.addSecs(150 - 86400).toString(Qt::ISODateWithMs);
        },
        {}, 4);
    settleReads();
    working = groupedByStatus();
    ASSERT_EQ(rows(), working);
    ticksUntil(start.addSecs(150));
    EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "many turned: the whole is read again";
    EXPECT_EQ(rows(), working) << "drawn until it arrives";
    settleReads();
    EXPECT_EQ(rows(), groupedByStatus());
    EXPECT_NE(rows(), working) << "all quiet";
}

TEST_F(TaskListLongList, ByAgentStatusOnlyANewDayReadsTheWholeAgainAtTheMinutesTick)
{
    ticksThroughATurnAndANewDay(ItemFilter::all());
}

TEST_F(TaskListLongList, UnderATagByAgentStatusOnlyANewDayReadsTheWholeAgainAtTheMinutesTick)
{
    ticksThroughATurnAndANewDay(ItemFilter::tag(QStringLiteral("home")));
}

// By agent status a to-do given to an agent shows at once in its status of
// now, and moves the minute its own status turns, though no status drawn
// before would turn; a change once a status drawn has turned, before the
// minute's tick, moves that one too.
TEST_F(TaskListLongList, ByAgentStatusAnAgentsChangeAndItsTurnShowAtOnce)
{
    // Waiting, which never turns, and claimed two days ago, quiet.
    const QString twoDaysAgo = clock.now().addSecs(-2 * 86400).toString(Qt::ISODateWithMs);
    giveToScout([&](TaskRecord& t, std::size_t i) {
        t.agentClaimed = i % 3 != 0;
        t.assignedAt = twoDaysAgo;
    });
    model->setGroupings({{*Selection::list(big).key(), Grouping::status}});
    model->setSelection(Selection::list(big));
    settleReads();
    ASSERT_EQ(rows(), groupedByStatus());
    const auto firstDrawn = [&](const std::function<bool(const TaskRecord&)>& fits) {
        for (const app::TaskListRow& row : pane->rowsAsMade()) {
            if (const TaskRowContent* content = row.content(); content && fits(content->task)) {
                return content->task;
            }
        }
        ADD_FAILURE() << "no such to-do drawn";
        return TaskRecord();
    };
    const auto write = [&](const TaskRecord& t) {
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, t); });
        changed();
    };
    // One of no agent's given to the agent, working until `until`.
    const auto giveWorkingUntil = [&](const QDateTime& until) {
        TaskRecord t = firstDrawn([](const TaskRecord& t) { return !t.assigneeID; });
        t.assigneeID = QStringLiteral("ag-scout");
        t.agentClaimed = true;
        t.assignedAt = until.addSecs(-86400).toString(Qt::ISODateWithMs);
        write(t);
    };

    // Two working, the second two minutes longer: each moves at its own turn.
    const QDateTime turn = app::AppModel::firstTick(clock.now()).addSecs(90);
    giveWorkingUntil(turn);
    giveWorkingUntil(turn.addSecs(120));
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "shown at once";
    for (const QDateTime& turning : {turn, turn.addSecs(120)}) {
        const QStringList working = groupedByStatus();
        EXPECT_EQ(rows(), working);
        while (app::AppModel::firstTick(clock.now()) < turning) {
            toNextTick();
            EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "its status still stands";
            EXPECT_EQ(rows(), working);
        }
        toNextTick();
        EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "its status turned: it moves at once";
        EXPECT_EQ(rows(), groupedByStatus());
        EXPECT_NE(rows(), working) << "quiet now";
    }

    // Another, turning half a minute past the next tick; then, past its turn
    // and before the tick after, a quiet one of the agent's renamed.
    const QDateTime nextTurn = app::AppModel::firstTick(clock.now()).addSecs(30);
    giveWorkingUntil(nextTurn);
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "shown at once";
    toNextTick();
    clock.advance(Clock::Duration(clock.now().msecsTo(nextTurn) + 1000));
    drainEvents();
    ASSERT_EQ(app::DeferredWork::shared().pending(), 0) << "no tick yet";
    TaskRecord quiet = firstDrawn(
        [&](const TaskRecord& t) { return t.agentClaimed.value_or(false) && t.assignedAt == twoDaysAgo; });
    quiet.title = QStringLiteral("renamed");
    write(quiet);
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0) << "a status drawn turned: both move at once";
    EXPECT_EQ(rows(), groupedByStatus());
}

// Pictures for review, light and dark: a long list by tag as its head shows
// it at once, and once its whole has arrived, in gallery/task-list-long
// under the build folder.
TEST_F(TaskListLongList, ReviewPicturesByTagHeadAndWhole)
{
    const Gallery gallery(QStringLiteral("task-list-long"));
    dressForSections();
    model->setGroupings({{*Selection::list(big).key(), Grouping::tag}});
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        show(Selection::list(small));
        settleReads();
        model->setSelection(Selection::list(big));
        EXPECT_TRUE(gallery.save(window, QStringLiteral("by-tag-head-") + QString::fromLatin1(mode))) << mode;
        settleReads();
        clock.advance(std::chrono::seconds(1));
        drainEvents();
        EXPECT_TRUE(gallery.save(window, QStringLiteral("by-tag-whole-") + QString::fromLatin1(mode))) << mode;
    }
}
