// What the task list asks its window model at every redraw: the shown to-dos
// of a list of 10,000 (a fifth completed, every tenth a page, every one with
// one of seven tags) and the list's title, unfiltered, under the pages filter
// (whose pages are all done, so the bar falls back to all) and under a tag
// that narrows it to a seventh, beside the bare store read of the same list
// that they start from. And the Today list of a very large account
// (testing/store/LargeAccount.h: 100,000 to-dos, about 16,000 of them due by
// its day), shown and titled, beside the bare store read of Today, its parts
// on one thread on both sides. And what the window's thread does for the first
// frame of Today as the list shows it (its first screenful read at once, the
// title), the whole then read apart on a worker and waited for outside the
// timing, beside the same first rows read raw through SQLite; and so for
// Today in sections by date, Tomorrow, Starred, Assigned and All by list,
// and Completed. One frame is 16 ms. The lists whose first screenful is no
// head of an order (Agents, here a fifth of the account assigned to the
// user's agent, which has claimed or commented on a few hundred of them;
// All by tag) are read apart, their first screenful read at once: Agents
// by agent status, as All by agent status on that account, those the agent
// has worked on first, then its queued ones in All's order, beside All's
// own first rows read raw, and beside the whole read there as before; and
// so for Agents where the agent also commented on each of the 6,000 to-dos
// it finished, more marks than are read but nearly all on done ones. In
// sections by person (Today, All) the first frame is the first screenful of
// their sections, here all of them assigned to nobody: the same rows as the
// head read raw; Today by list's is the inbox's first rows due by then,
// beside Today's own first rows read raw; All by date's is its first rows
// overdue, list by list, beside All's own first rows read raw; by agent
// status, with no agent's to-do here, All's own first rows, and on an
// account where the agent holds about 700 open to-dos, those first, and
// Agents of them. Once read,
// Today by person, Today by agent status, All by tag and All by date are
// drawn from their whole made apart in their sections, timed from its
// landing until drawn, beside a plain list given the same rows, the
// sections' titles among them. And the sidebar's fresh count: read there
// as before, beside what the window's thread does now (the count read apart
// and waited for outside the timing), beside the same counts read raw. And a commit of a few to-dos while such a list shows
// whole, and the whole read after it landing.

#include "app/shell/DeferredWork.h"
#include "app/shell/Selection.h"
#include "app/shell/SelectionContents.h"
#include "app/shell/SmartListReader.h"
#include "app/shell/SmartListWhole.h"
#include "app/sidebar/SidebarCounts.h"
#include "core/model/records/EntityType.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/GroupingStore.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreChange.h"
#include "core/store/TaskShare.h"
#include "platform/async/PartThreads.h"
#include "platform/clock/Clock.h"
#include "bench/OfflineModel.h"
#include "bench/RatioReporter.h"
#include "bench/RawStoreReader.h"
#include "bench/ThreadCpu.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QListView>
#include <QSettings>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace tf;

const QString me = QStringLiteral("u-me");
const QString listID = QStringLiteral("l-big");

struct Account {
    QTemporaryDir dir;
    std::unique_ptr<Store> store = std::make_unique<Store>(dir.filePath(QStringLiteral("store.sqlite")));

    Account()
    {
        store->setMeta(QStringLiteral("user_id"), me);
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, ListRecord(listID, 1, QStringLiteral("Groceries"), QStringLiteral("a0"), false,
                std::nullopt, std::nullopt));
            RowCoding::insert(h, MembershipRecord(QStringLiteral("m-big"), 1, me, listID, QStringLiteral("editor"),
                false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a0"), std::nullopt));
            for (int i = 0; i < 10000; ++i) {
                TaskRecord t;
                t.id = QStringLiteral("t%1").arg(i, 6, 10, QLatin1Char('0'));
                t.revision = 1;
                t.listID = listID;
                t.title = QStringLiteral("To-do %1 #tag%2").arg(i).arg(i % 7);
                t.position = QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0'));
                t.kindValue = i % 10 == 0 ? QStringLiteral("page") : QStringLiteral("todo");
                if (i % 5 == 0) {
                    t.completed = true;
                    t.completedAt = QStringLiteral("2026-03-%1T10:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
                }
                RowCoding::insert(h, t);
            }
        });
    }
};

Account& account()
{
    static Account shared;
    return shared;
}

void ShownAndTitle(benchmark::State& state, ItemFilter filter)
{
    app::SelectionContents contents(*account().store, Clock::system(), me, {});
    contents.setItemFilter(filter);
    const std::optional<app::Selection> selection = app::Selection::list(listID);
    for (auto _ : state) {
        benchmark::DoNotOptimize(contents.shownTasks(selection));
        benchmark::DoNotOptimize(contents.selectionTitle(selection));
    }
}

struct Large {
    QTemporaryDir dir;
    std::shared_ptr<Store> store = std::make_shared<Store>(dir.filePath(QStringLiteral("store.sqlite")));
    // Noon of the account's day.
    FakeClock clock{QDateTime::fromString(testing::LargeAccount::today + QStringLiteral("T12:00:00Z"), Qt::ISODate)};
    std::unique_ptr<bench::RawStoreReader> raw;

    // `agentEvery`: every so many to-dos the user's own agent's; none at 0.
    // `doneComments`: the agent also commented so many times on each of its
    // done to-dos. `claimedLongAgo`: it claimed three in four of its open
    // ones three days ago. `commentedEvery`: it also commented an hour ago
    // on one in so many of its open ones; none at 0. `claimingAll`: it
    // claimed all but one in a thousand of its open ones three days ago.
    explicit Large(int agentEvery = 0, int doneComments = 0, bool claimedLongAgo = false, int commentedEvery = 0,
        bool claimingAll = false)
    {
        testing::LargeAccount::fill(*store);
        if (agentEvery > 0) {
            giveToAgent(agentEvery);
        }
        if (doneComments > 0) {
            commentOnDone(doneComments);
        }
        if (claimedLongAgo || claimingAll) {
            claimAllBut(claimingAll ? 1000 : 4, clock.now().addDays(-3));
        }
        if (commentedEvery > 0) {
            commentOnOneIn(commentedEvery, clock.now().addSecs(-3600));
        }
        raw = std::make_unique<bench::RawStoreReader>(dir.filePath(QStringLiteral("store.sqlite")));
    }

    void giveToAgent(int every)
    {
        store->write([every](sql::Handle& h) {
            RowCoding::insert(h, UserRecord(QStringLiteral("ag-1"), 1, std::nullopt, QStringLiteral("Helper"), QString(),
                std::nullopt, QStringLiteral("agent"), testing::LargeAccount::me, std::nullopt));
            h.execute(
                QStringLiteral("UPDATE tasks SET assignee_id = 'ag-1' WHERE CAST(substr(id, 3) AS INTEGER) % ? = 0"),
                {every});
        });
        giveWork(every);
    }

    // The agent has claimed every 40th of its to-dos a minute ago, and
    // commented on every 25th a little later, done ones too: working.
    void giveWork(int every)
    {
        const QDateTime minuteAgo = clock.now().addSecs(-60);
        store->write([&](sql::Handle& h) {
            h.execute(QStringLiteral("UPDATE tasks SET agent_claimed = 1, assigned_at = ? WHERE assignee_id = 'ag-1' "
                                     "AND CAST(substr(id, 3) AS INTEGER) % ? = 0"),
                {minuteAgo.toString(Qt::ISODateWithMs), every * 40});
            const std::vector<sql::Row> commented = h.query(QStringLiteral("SELECT id, list_id FROM tasks WHERE "
                                                                           "assignee_id = 'ag-1' AND "
                                                                           "CAST(substr(id, 3) AS INTEGER) % ? = 0"),
                {every * 25});
            for (const sql::Row& task : commented)
                agentComments(h, task, minuteAgo.addSecs(30), QStringLiteral("On it"));
        });
    }

    // All of the agent's open to-dos but one in `every`.
    void claimAllBut(int every, const QDateTime& at)
    {
        store->write([&](sql::Handle& h) {
            h.execute(QStringLiteral("UPDATE tasks SET agent_claimed = 1, assigned_at = ? WHERE assignee_id = 'ag-1' "
                                     "AND completed = 0 AND agent_claimed IS NOT 1 AND rowid % ? <> 1"),
                {at.toString(Qt::ISODateWithMs), every});
        });
    }

    void commentOnOneIn(int every, const QDateTime& at)
    {
        store->write([&](sql::Handle& h) {
            const std::vector<sql::Row> open = h.query(QStringLiteral("SELECT id, list_id FROM tasks WHERE "
                                                                      "assignee_id = 'ag-1' AND completed = 0 AND "
                                                                      "rowid % ? = ?"),
                {every, 3 % every});
            for (const sql::Row& task : open)
                agentComments(h, task, at, QStringLiteral("Looking"));
        });
    }

    void commentOnDone(int times)
    {
        const QDateTime lastWeek = clock.now().addDays(-7);
        store->write([&](sql::Handle& h) {
            const std::vector<sql::Row> done = h.query(
                QStringLiteral("SELECT id, list_id FROM tasks WHERE assignee_id = 'ag-1' AND completed = 1"));
            for (const sql::Row& task : done) {
                for (int k = 0; k < times; ++k)
                    agentComments(h, task, lastWeek.addSecs(k), QStringLiteral("Done"));
            }
        });
    }

    // On `task`, its id and list.
    static void agentComments(sql::Handle& h, const sql::Row& task, const QDateTime& at, const QString& text)
    {
        CommentRecord c;
        c.id = UUIDv7::generate(at);
        c.revision = 1;
        c.taskID = task.text(0);
        c.listID = task.text(1);
        c.authorID = QStringLiteral("ag-1");
        c.text = text;
        RowCoding::insert(h, c);
    }
};

Large& largeAccount()
{
    static Large shared;
    return shared;
}

Large& agentsAccount()
{
    static Large shared(5);
    return shared;
}

// agentsAccount's, whose agent also commented on each of the 6,000 to-dos it
// finished: its acts nearly all on done to-dos.
Large& longLivedAgentAccount()
{
    static Large shared(5, 1);
    return shared;
}

// The same, three comments on each: 18,000 acts on done to-dos.
Large& veryLongLivedAgentAccount()
{
    static Large shared(5, 3);
    return shared;
}

// agentsAccount's, whose agent also claimed three in four of its open
// to-dos three days ago: far too many worked on to read each one's acts.
Large& workedAgentAccount()
{
    static Large shared(5, 0, true);
    return shared;
}

// workedAgentAccount's, whose agent also commented on one in eight of its
// open to-dos within the day: more at work than a head reads with their acts.
Large& dayBusyAgentAccount()
{
    static Large shared(5, 0, true, 8);
    return shared;
}

// The same with one in two commented on: more of the day than are told
// apart.
Large& dayBusierAgentAccount()
{
    static Large shared(5, 0, true, 2);
    return shared;
}

// agentsAccount's, whose agent claimed all but a few of its open to-dos three
// days ago: fewer waiting than a screenful.
Large& claimingAgentAccount()
{
    static Large shared(5, 0, false, 0, true);
    return shared;
}

// A thousand to-dos the agent's, about 700 of them open: few enough for the
// first screenful by agent status to read them whole.
Large& fewAgentsAccount()
{
    static Large shared(100);
    return shared;
}

void ShownToday(benchmark::State& state)
{
    Large& large = largeAccount();
    app::SelectionContents contents(*large.store, large.clock, testing::LargeAccount::me, {});
    const std::optional<app::Selection> selection = app::Selection::smart(SmartList::Today);
    PartThreads::OnOneThread here;
    for (auto _ : state) {
        benchmark::DoNotOptimize(contents.shownTasks(selection));
        benchmark::DoNotOptimize(contents.selectionTitle(selection));
    }
}

// What the window's thread read for a smart list before its head: the whole.
void ShownWhole(benchmark::State& state, SmartList list)
{
    Large& large = largeAccount();
    app::SelectionContents contents(*large.store, large.clock, testing::LargeAccount::me, {});
    const std::optional<app::Selection> selection = app::Selection::smart(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(contents.shownTasks(selection));
}

void BareToday(benchmark::State& state)
{
    Large& large = largeAccount();
    PartThreads::OnOneThread here;
    for (auto _ : state)
        benchmark::DoNotOptimize(large.store->smartList(SmartList::Today, testing::LargeAccount::today));
}

// The window's thread for a smart list's first frame: its first screenful
// (for a list without a head, the check whether it is short) and the title;
// the whole, read apart, is waited for outside the timing.
void FirstFrame(benchmark::State& state, SmartList list, Grouping grouping, Large& (*of)() = largeAccount)
{
    Large& large = of();
    app::SelectionContents contents(*large.store, large.clock, testing::LargeAccount::me, {});
    const std::optional<app::Selection> selection = app::Selection::smart(list);
    auto reader = std::make_unique<app::SmartListReader>(large.store);
    std::size_t shownRows = 0;
    for (auto _ : state) {
        // By agent status the window asks at its moment, for its sections.
        if (grouping == Grouping::status) {
            const std::shared_ptr<const app::SmartListWhole> whole = reader->wholeShown(
                list, testing::LargeAccount::today, grouping, tf::AgentsList::Scope::mine, large.clock.now());
            shownRows = whole ? whole->rows.tasks.size() : 0;
        } else {
            const std::optional<app::SelectionContents::Shown> shown
                = reader->shown(list, testing::LargeAccount::today, grouping);
            shownRows = shown ? shown->open.size() + shown->done.size() : 0;
        }
        benchmark::DoNotOptimize(contents.selectionTitle(selection));
        state.PauseTiming();
        if (app::DeferredWork::shared().pending() > 0) {
            QEventLoop arrival;
            QObject::connect(reader.get(), &app::SmartListReader::wholeArrived, &arrival, &QEventLoop::quit);
            arrival.exec();
        }
        // A reader that holds nothing, as a window that has not shown the list.
        reader = std::make_unique<app::SmartListReader>(large.store);
        state.ResumeTiming();
    }
    // What the frame shows: a screenful, or none until the whole arrives.
    state.counters["rows"] = static_cast<double>(shownRows);
}

// The same first rows read raw through SQLite, in one read transaction as
// the store reads them: the user, their lists, then each statement of the
// head in turn (list by list for the lists ordered by the sidebar).
void RawHead(benchmark::State& state, SmartList list, bool overdueFirst)
{
    Large& large = largeAccount();
    const std::int64_t rows = app::SmartListReader::headRows + 1;
    for (auto _ : state)
        large.raw->smartListHead(list, overdueFirst, testing::LargeAccount::today.toStdString(), rows);
}

// Waits for the pane's whole read apart to land, and times the window thread
// from the turn of the loop that takes it in until drawn: the frames of a
// fade that runs meanwhile are frames of their own.
double landingCpuMs(QWidget& window, app::SmartListReader& reader)
{
    bool landed = false;
    const QMetaObject::Connection arrival
        = QObject::connect(&reader, &app::SmartListReader::wholeArrived, [&] { landed = true; });
    double turn = 0;
    while (!landed) {
        const double start = tf::bench::threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turn = tf::bench::threadCpuMs() - start;
    }
    QObject::disconnect(arrival);
    const double start = tf::bench::threadCpuMs();
    bench::settleEvents();
    window.repaint();
    return turn + tf::bench::threadCpuMs() - start;
}

// The pane showing a smart list of the large account, drawn in a window:
// its first screenful is drawn, then the window thread's CPU time from the
// whole's arrival until it is drawn. Each run's pane is new, as a window
// that has not shown the list: a pane that holds the whole shows it at once,
// with nothing to arrive.
void WholeArrivalDrawn(benchmark::State& state, SmartList list, Grouping grouping = Grouping::ungrouped)
{
    Large& large = largeAccount();
    QSettings settings(large.dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const std::unique_ptr<app::AppModel> model = bench::offlineModel(large.dir, &settings, testing::LargeAccount::me);
    model->setGroupings({{*app::Selection::smart(list).key(), grouping}});
    std::size_t rows = 0;
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        app::SmartListReader& reader
            = *bench::showPane(*model, *window, QSize(900, 1200))->findChild<app::SmartListReader*>();
        bench::settleDeferred();
        model->setSelection(app::Selection::smart(list));
        window->repaint();
        state.SetIterationTime(landingCpuMs(*window, reader) / 1e3);
        rows = model->shownTasks().open.size() + model->shownTasks().done.size();
        model->setSelection(std::nullopt);
        bench::settleDeferred();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The titles of a smart list of the large account, for the plain anchors;
// in sections, each section's title and then its to-dos', as many rows as
// the pane shows.
QStringList smartListTitles(SmartList list, Grouping grouping = Grouping::ungrouped)
{
    const Store& store = *largeAccount().store;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString today = Store::localDate(now, 0);
    const std::vector<TaskRecord> tasks = store.smartList(list, today);
    QStringList titles;
    if (const auto sections = present::sections(store, tasks, grouping, today, now)) {
        for (const present::TaskSection& section : *sections) {
            titles.append(section.title);
            for (const TaskRecord& t : section.tasks)
                titles.append(t.title);
        }
        return titles;
    }
    for (const TaskRecord& t : tasks)
        titles.append(t.title);
    return titles;
}

// A plain QListView filling a window of the pane's size, shown.
struct PlainListWindow {
    QWidget window;
    QListView* view = new QListView(&window);

    PlainListWindow()
    {
        // Rows of one height, as the pane's are: the view need not measure each.
        view->setUniformItemSizes(true);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.resize(900, 1200);
        window.show();
        bench::settleEvents();
    }
};

// The same number of titles given to a plain QListView in a window, and
// drawn, timed the same way.
void PlainListDrawn(benchmark::State& state, SmartList list, Grouping grouping = Grouping::ungrouped)
{
    const QStringList titles = smartListTitles(list, grouping);
    state.counters["rows"] = static_cast<double>(titles.size());
    PlainListWindow plain;
    QListView* view = plain.view;
    QWidget& window = plain.window;
    for (auto _ : state) {
        const double start = tf::bench::threadCpuMs();
        auto* model = new QStringListModel(titles, view);
        QItemSelectionModel* old = view->selectionModel();
        view->setModel(model);
        delete old;
        bench::settleEvents();
        window.repaint();
        state.SetIterationTime((tf::bench::threadCpuMs() - start) / 1e3);
        state.PauseTiming();
        view->setModel(nullptr);
        delete model;
        state.ResumeTiming();
    }
}

// What a commit while a smart list shows costs the window thread: its post
// until drawn, or the whole read apart after it, from its landing until drawn.
enum class AfterCommit { post, wholeLanding };

// The pane showing a smart list of the large account whole, drawn in a
// window, as a commit changes the titles of three of its to-dos in its
// first screenful: the window thread's CPU time of the part timed, the
// other outside the timing.
void CommitWhileShown(benchmark::State& state, SmartList list, AfterCommit timed)
{
    Large& large = largeAccount();
    QSettings settings(large.dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const std::unique_ptr<app::AppModel> model = bench::offlineModel(large.dir, &settings, testing::LargeAccount::me);
    QWidget window;
    app::SmartListReader& reader
        = *bench::showPane(*model, window, QSize(900, 1200))->findChild<app::SmartListReader*>();
    bench::settleDeferred();
    model->setSelection(app::Selection::smart(list));
    bench::settleDeferred();
    window.repaint();
    int round = 0;
    for (auto _ : state) {
        const app::SelectionContents::Shown& shown = model->shownTasks();
        std::vector<TaskRecord> changed(shown.open.empty() ? shown.done.begin() : shown.open.begin(),
            (shown.open.empty() ? shown.done.begin() : shown.open.begin()) + 3);
        ++round;
        // Through the window's own store, which tells its commits, as the
        // program's edits are.
        model->store().write([&](sql::Handle& h) {
            for (TaskRecord& task : changed) {
                task.title = QStringLiteral("Changed %1 %2").arg(round).arg(task.id);
                Store::saveRow(task, h);
            }
        });
        const double start = tf::bench::threadCpuMs();
        model->noteStoreChange();
        bench::settleEvents();
        window.repaint();
        const double posted = tf::bench::threadCpuMs() - start;
        const double landed = landingCpuMs(window, reader);
        state.SetIterationTime((timed == AfterCommit::post ? posted : landed) / 1e3);
        bench::settleDeferred();
    }
}

// Three titles of the same rows changed in a plain QListView's model, and
// drawn, timed the same way.
void PlainListChanged(benchmark::State& state, SmartList list)
{
    PlainListWindow plain;
    auto* model = new QStringListModel(smartListTitles(list), plain.view);
    plain.view->setModel(model);
    bench::settleEvents();
    QWidget& window = plain.window;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const double start = tf::bench::threadCpuMs();
        for (int row = 0; row < 3; ++row)
            model->setData(model->index(row), QStringLiteral("Changed %1 %2").arg(round).arg(row));
        bench::settleEvents();
        window.repaint();
        state.SetIterationTime((tf::bench::threadCpuMs() - start) / 1e3);
    }
}

void BareRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(account().store->sortedTasks(listID));
}

// What the window's thread read for Agents before: the whole.
void ShownAgentsWhole(benchmark::State& state)
{
    Large& large = agentsAccount();
    app::SelectionContents contents(*large.store, large.clock, testing::LargeAccount::me, {});
    const std::optional<app::Selection> selection = app::Selection::smart(SmartList::Agents);
    for (auto _ : state)
        benchmark::DoNotOptimize(contents.shownTasks(selection));
}

void RawAgentsUpTo(benchmark::State& state)
{
    Large& large = agentsAccount();
    for (auto _ : state)
        large.raw->agentsUpTo(app::SmartListReader::headRows + 1);
}

// A to-do the counts have not seen, added and taken away again outside the
// timing; `apart`: the counts follow it as the sidebar does, the fresh count
// read apart and taken outside the timing; else counted at once, as the
// sidebar did.
void SidebarFreshCount(benchmark::State& state, bool apart)
{
    Large& large = largeAccount();
    const QString today = testing::LargeAccount::today;
    app::SidebarCounts counts;
    counts.recount(*large.store, today);
    TaskRecord fresh = large.store->smartList(SmartList::All, today).front();
    fresh.id = QStringLiteral("t-unseen");
    for (auto _ : state) {
        state.PauseTiming();
        large.store->write([&](sql::Handle& h) { RowCoding::insert(h, fresh); });
        StoreChange change;
        change.ids[EntityType::Case::task] = {fresh.id};
        state.ResumeTiming();
        if (apart) {
            counts.follow(change, *large.store, today);
        } else {
            benchmark::DoNotOptimize(TaskShare::count(*large.store, {fresh.id}, today));
        }
        state.PauseTiming();
        if (const std::optional<app::SidebarCounts::Request> wanted = counts.wanted()) {
            counts.take(*wanted, app::SidebarCounts::countApart(*large.store, *wanted));
        }
        large.store->write([&](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM tasks WHERE id = 't-unseen'")); });
        counts.recount(*large.store, today);
        if (const std::optional<app::SidebarCounts::Request> wanted = counts.wanted()) {
            counts.take(*wanted, app::SidebarCounts::countApart(*large.store, *wanted));
        }
        state.ResumeTiming();
    }
}

void RawSidebarCounts(benchmark::State& state)
{
    Large& large = largeAccount();
    for (auto _ : state)
        large.raw->sidebarCounts(testing::LargeAccount::today.toStdString());
}

} // namespace

BENCHMARK_CAPTURE(ShownAndTitle, all, ItemFilter::all())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShownAndTitle, pages, ItemFilter::pages())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShownAndTitle, tag, ItemFilter::tag(QStringLiteral("tag3")))->Unit(benchmark::kMillisecond);
BENCHMARK(BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ShownToday)->Unit(benchmark::kMillisecond);
BENCHMARK(BareToday)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShownWhole, starred, SmartList::Starred)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShownWhole, all, SmartList::All)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShownWhole, completed, SmartList::Completed)->Unit(benchmark::kMillisecond);
// Window thread CPU, so UseManualTime.
BENCHMARK_CAPTURE(WholeArrivalDrawn, today, SmartList::Today)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, today, SmartList::Today)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(WholeArrivalDrawn, starred, SmartList::Starred)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, starred, SmartList::Starred)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(WholeArrivalDrawn, completed, SmartList::Completed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, completed, SmartList::Completed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(WholeArrivalDrawn, todayByPerson, SmartList::Today, Grouping::person)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, todayByPerson, SmartList::Today, Grouping::person)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(WholeArrivalDrawn, todayByStatus, SmartList::Today, Grouping::status)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, todayByStatus, SmartList::Today, Grouping::status)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(WholeArrivalDrawn, allByTag, SmartList::All, Grouping::tag)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, allByTag, SmartList::All, Grouping::tag)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(WholeArrivalDrawn, allByDate, SmartList::All, Grouping::date)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListDrawn, allByDate, SmartList::All, Grouping::date)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(CommitWhileShown, today, SmartList::Today, AfterCommit::post)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListChanged, today, SmartList::Today)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(CommitWhileShown, completed, SmartList::Completed, AfterCommit::post)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(PlainListChanged, completed, SmartList::Completed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(CommitWhileShown, todayWholeAfter, SmartList::Today, AfterCommit::wholeLanding)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(CommitWhileShown, completedWholeAfter, SmartList::Completed, AfterCommit::wholeLanding)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
// Each run waits for the whole read apart, outside the timing.
BENCHMARK_CAPTURE(FirstFrame, today, SmartList::Today, Grouping::ungrouped)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, today, SmartList::Today, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, todayByDate, SmartList::Today, Grouping::date)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, todayByDate, SmartList::Today, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, tomorrow, SmartList::Tomorrow, Grouping::ungrouped)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, tomorrow, SmartList::Tomorrow, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, starred, SmartList::Starred, Grouping::list)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, starred, SmartList::Starred, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, assigned, SmartList::Assigned, Grouping::list)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, assigned, SmartList::Assigned, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, all, SmartList::All, Grouping::list)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, all, SmartList::All, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, completed, SmartList::Completed, Grouping::ungrouped)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(RawHead, completed, SmartList::Completed, false)->Unit(benchmark::kMillisecond);
BENCHMARK(ShownAgentsWhole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, agents, SmartList::Agents, Grouping::status, agentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RawAgentsUpTo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, agentsByAgent, SmartList::Agents, Grouping::agent, agentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsByDate, SmartList::Agents, Grouping::date, agentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsByTag, SmartList::Agents, Grouping::tag, agentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByTag, SmartList::All, Grouping::tag)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, todayByTag, SmartList::Today, Grouping::tag)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, todayByPerson, SmartList::Today, Grouping::person)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByPerson, SmartList::All, Grouping::person)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, todayByList, SmartList::Today, Grouping::list)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByDate, SmartList::All, Grouping::date)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatus, SmartList::All, Grouping::status)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusFewAgents, SmartList::All, Grouping::status, fewAgentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsFew, SmartList::Agents, Grouping::status, fewAgentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusManyAgents, SmartList::All, Grouping::status, agentsAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsLongLived, SmartList::Agents, Grouping::status, longLivedAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusVeryLongLived, SmartList::All, Grouping::status, veryLongLivedAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsWorked, SmartList::Agents, Grouping::status, workedAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusWorked, SmartList::All, Grouping::status, workedAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsDayBusy, SmartList::Agents, Grouping::status, dayBusyAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusDayBusy, SmartList::All, Grouping::status, dayBusyAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsDayBusier, SmartList::Agents, Grouping::status, dayBusierAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusDayBusier, SmartList::All, Grouping::status, dayBusierAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, agentsClaiming, SmartList::Agents, Grouping::status, claimingAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(FirstFrame, allByStatusClaiming, SmartList::All, Grouping::status, claimingAgentAccount)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(SidebarFreshCount, atOnce, false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(SidebarFreshCount, apart, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RawSidebarCounts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // The reads apart answer through the event loop.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    account(); // build the accounts before any timing
    largeAccount();
    agentsAccount();
    longLivedAgentAccount();
    veryLongLivedAgentAccount();
    workedAgentAccount();
    dayBusyAgentAccount();
    dayBusierAgentAccount();
    claimingAgentAccount();
    fewAgentsAccount();
    tf::bench::RatioReporter reporter("shown to-dos and title / the bare store read of the list",
        {{"10,000, unfiltered", "ShownAndTitle/all", "BareRead"}, {"10,000, pages only", "ShownAndTitle/pages", "BareRead"},
            {"10,000, one tag", "ShownAndTitle/tag", "BareRead"}, {"Today of 100,000", "ShownToday", "BareToday"},
            {"Today, first frame", "FirstFrame/today", "RawHead/today"},
            {"Today by date, first frame", "FirstFrame/todayByDate", "RawHead/todayByDate"},
            {"Tomorrow, first frame", "FirstFrame/tomorrow", "RawHead/tomorrow"},
            {"Starred by list, first frame", "FirstFrame/starred", "RawHead/starred"},
            {"Assigned by list, first frame", "FirstFrame/assigned", "RawHead/assigned"},
            {"All by list, first frame", "FirstFrame/all", "RawHead/all"},
            {"Completed, first frame", "FirstFrame/completed", "RawHead/completed"},
            {"Today's whole arriving, drawn", "WholeArrivalDrawn/today", "PlainListDrawn/today"},
            {"Starred's whole arriving, drawn", "WholeArrivalDrawn/starred", "PlainListDrawn/starred"},
            {"Completed's whole arriving, drawn", "WholeArrivalDrawn/completed", "PlainListDrawn/completed"},
            {"Today by person, its whole arriving, drawn", "WholeArrivalDrawn/todayByPerson",
                "PlainListDrawn/todayByPerson"},
            {"Today by agent status, its whole arriving, drawn", "WholeArrivalDrawn/todayByStatus",
                "PlainListDrawn/todayByStatus"},
            {"All by tag, its whole arriving, drawn", "WholeArrivalDrawn/allByTag", "PlainListDrawn/allByTag"},
            {"All by date, its whole arriving, drawn", "WholeArrivalDrawn/allByDate", "PlainListDrawn/allByDate"},
            {"Agents whole, on the window's thread", "ShownAgentsWhole", "RawAgentsUpTo"},
            {"Agents by agent status, first frame (beside All's own first rows)", "FirstFrame/agents", "RawHead/all"},
            {"All by agent status, 20,000 of the agent's, first frame", "FirstFrame/allByStatusManyAgents",
                "RawHead/all"},
            {"Agents by agent status, a comment on each of its 6,000 done ones, first frame",
                "FirstFrame/agentsLongLived", "RawHead/all"},
            {"All by agent status, three comments on each of its 6,000 done ones, first frame",
                "FirstFrame/allByStatusVeryLongLived", "RawHead/all"},
            {"Agents by agent status, three in four of its open ones claimed three days ago, first frame",
                "FirstFrame/agentsWorked", "RawHead/all"},
            {"All by agent status, three in four of the agent's open ones claimed long ago, first frame",
                "FirstFrame/allByStatusWorked", "RawHead/all"},
            {"Agents by agent status, one in eight of its open ones commented on within the day, first frame",
                "FirstFrame/agentsDayBusy", "RawHead/all"},
            {"All by agent status, one in eight of the agent's open ones commented on within the day, first frame",
                "FirstFrame/allByStatusDayBusy", "RawHead/all"},
            {"Agents by agent status, one in two of its open ones commented on within the day, first frame",
                "FirstFrame/agentsDayBusier", "RawHead/all"},
            {"All by agent status, one in two of the agent's open ones commented on within the day, first frame",
                "FirstFrame/allByStatusDayBusier", "RawHead/all"},
            {"Agents by agent status, all but a few of its open ones claimed long ago, first frame",
                "FirstFrame/agentsClaiming", "RawHead/all"},
            {"All by agent status, all but a few of the agent's open ones claimed long ago, first frame",
                "FirstFrame/allByStatusClaiming", "RawHead/all"},
            {"Agents by agent, first frame (beside All's own first rows)", "FirstFrame/agentsByAgent", "RawHead/all"},
            {"Agents by date, first frame (beside All's own first rows)", "FirstFrame/agentsByDate", "RawHead/all"},
            {"Agents by tag, first frame (beside All's own first rows)", "FirstFrame/agentsByTag", "RawHead/all"},
            {"All whole, on the window's thread", "ShownWhole/all", "RawHead/all"},
            {"All by tag, first frame", "FirstFrame/allByTag", "RawHead/all"},
            {"Today by tag, first frame", "FirstFrame/todayByTag", "RawHead/today"},
            {"Today whole, on the window's thread", "ShownToday", "RawHead/today"},
            {"Today by person, first frame", "FirstFrame/todayByPerson", "RawHead/today"},
            {"All by person, first frame", "FirstFrame/allByPerson", "RawHead/all"},
            {"Today by list, first frame (beside Today's own first rows)", "FirstFrame/todayByList", "RawHead/today"},
            {"All by date, first frame (beside All's own first rows)", "FirstFrame/allByDate", "RawHead/all"},
            {"All by agent status, first frame", "FirstFrame/allByStatus", "RawHead/all"},
            {"All by agent status, ~700 of the agent's, first frame", "FirstFrame/allByStatusFewAgents",
                "RawHead/all"},
            {"Agents of ~700, first frame (beside All's own first rows)", "FirstFrame/agentsFew", "RawHead/all"},
            {"Sidebar's fresh count at once", "SidebarFreshCount/atOnce", "RawSidebarCounts"},
            {"Sidebar's fresh count, window's share", "SidebarFreshCount/apart", "RawSidebarCounts"},
            {"A commit while Today shows, drawn", "CommitWhileShown/today", "PlainListChanged/today"},
            {"A commit while Completed shows, drawn", "CommitWhileShown/completed", "PlainListChanged/completed"},
            {"Today's whole after a commit, drawn", "CommitWhileShown/todayWholeAfter", "PlainListDrawn/today"},
            {"Completed's whole after a commit, drawn", "CommitWhileShown/completedWholeAfter",
                "PlainListDrawn/completed"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
