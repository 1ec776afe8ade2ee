// The commands on many selected to-dos as a person feels them: in a list of
// 10,000 to-dos, Select All, and Complete, Move to List and Delete on 1,000
// selected ones, each until the work is stored and the pane has drawn it;
// against the bare engine calls for the same 1,000 to-dos on a store alone.
// The counters give the longest time the event loop did not turn while a
// command ran (stall_ms, to stay under 100; stall_cpu_ms the thread's own
// CPU time in it, which a busy machine does not lengthen), how many slices
// of the loop's thread took more than a frame of CPU time (cpu_over_frame),
// and how often the pane reloaded (reloads: one per slice of work, not one
// per to-do).
//
//   build/release/bench/TaskActionsBench
//
// With TF_BENCH_SLICES=<ms>, each command also lists its slices of more than
// that much CPU, longest first, with their start after the command's and
// their CLOCK_MONOTONIC ends (to match `perf record -k mono` samples).

#include "LoopStall.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace tf;

constexpr int todos = 10000;
constexpr int chosen = 1000;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString idOf(int i)
{
    return QStringLiteral("t-%1").arg(i, 5, 10, QLatin1Char('0'));
}

void printSlices(std::vector<tf::bench::LoopStall::Slice> slices, qint64 startNs)
{
    std::sort(slices.begin(), slices.end(), [](const auto& a, const auto& b) { return a.cpuNs > b.cpuNs; });
    for (const tf::bench::LoopStall::Slice& slice : slices) {
        std::printf("  slice %6.1f ms CPU at +%7.1f ms, monotonic %lld-%lld\n", static_cast<double>(slice.cpuNs) / 1e6,
            static_cast<double>(slice.startNs - startNs) / 1e6, static_cast<long long>(slice.startNs),
            static_cast<long long>(slice.endNs));
    }
}

// A store of one account with a list of 10,000 to-dos and an empty one.
struct Account {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<app::AppModel> model;
    QString big, other;
    QStringList ids;

    Account()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.clock = &clock;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        sources.settings = defaults.get();
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        big = model->engine().tasks().createList(QStringLiteral("Big")).id;
        other = model->engine().tasks().createList(QStringLiteral("Other")).id;
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < todos; ++i) {
                TaskRecord task(idOf(i), 1, big, QStringLiteral("To-do number %1 with a title of ordinary length").arg(i),
                    QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0')), i % 3 == 0, std::nullopt, std::nullopt,
                    std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
                RowCoding::insert(h, task);
            }
        });
        for (int i = 0; i < chosen; ++i) {
            ids.append(idOf(i * (todos / chosen)));
        }
    }
};

struct Pane : Account {
    QWidget window;
    app::TaskListViewController* pane = nullptr;
    int reloads = 0;
    // The writes run a slice ahead of the posts that tell them, so the end
    // is the post that names the last to-do (or reads all afresh once it is
    // stored), not the first post after its write.
    bool lastTold = false;
    std::function<bool()> stored = [] { return false; };

    Pane()
    {
        app::TaskListViewController::Options options;
        options.windowIsActive = [] { return true; };
        pane = new app::TaskListViewController(*model, options, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(560, 760);
        window.show();
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] {
            ++reloads;
            const StoreChange& change = model->lastChange();
            lastTold = lastTold || (stored() && (change.ids.empty() || change.contains(EntityType::task, ids.back())));
        });
        model->setSelection(app::Selection::list(big));
        while (reloads == 0) {
            spin();
        }
        spin();
    }

    // Runs the command and the event loop until `done` holds and the pane
    // has answered the last change; the stall and the reloads are counted.
    void run(benchmark::State& state, const QString& selector, const QVariant& value, const std::function<bool()>& done,
        const std::function<void()>& afterCommand = {})
    {
        model->setSelectedTaskIDs(ids);
        spin();
        QAction sender;
        kit::ActionRouter::setRepresentedObject(&sender, value);
        app::TaskActions& actions = *pane->actions();
        tf::bench::LoopStall stall;
        const double keepOver = qEnvironmentVariable("TF_BENCH_SLICES").toDouble();
        stall.keepSlicesOver(keepOver);
        reloads = 0;
        lastTold = false;
        stored = done;
        state.ResumeTiming();
        const qint64 startNs = tf::bench::LoopStall::monotonicNs();
        stall.start();
        actions.perform(selector, &sender);
        if (afterCommand) {
            afterCommand();
        }
        while (!lastTold) {
            spin();
        }
        const double longest = stall.stop();
        state.PauseTiming();
        if (keepOver > 0) {
            printSlices(stall.keptSlices(), startNs);
        }
        state.counters["stall_ms"] = std::max(state.counters["stall_ms"].value, longest);
        state.counters["stall_cpu_ms"] = std::max(state.counters["stall_cpu_ms"].value, stall.longestCpuSlice());
        state.counters["cpu_over_frame"] = std::max(state.counters["cpu_over_frame"].value, double(stall.cpuOverFrame()));
        state.counters["reloads"] = reloads;
    }
};

std::optional<TaskRecord> read(Account& a, int i)
{
    return a.model->store().fetch<TaskRecord>(a.ids[i]);
}

void PaneComplete(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Pane p;
        p.run(
            state, QStringLiteral("toggleCompleted:"), {}, [&] { return read(p, chosen - 1)->completed; },
            [&] { p.clock.advance(std::chrono::seconds(1)); });
        state.ResumeTiming();
    }
}

void PaneMove(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Pane p;
        p.run(state, QStringLiteral("moveToList:"), p.other, [&] { return read(p, chosen - 1)->listID == p.other; });
        state.ResumeTiming();
    }
}

void PaneDelete(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Pane p;
        p.run(state, QStringLiteral("deleteTasks:"), {}, [&] { return !read(p, chosen - 1); });
        state.ResumeTiming();
    }
}

void PaneSelectAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Pane p;
        p.model->setSelectedTaskIDs({});
        spin();
        tf::bench::LoopStall stall;
        state.ResumeTiming();
        stall.start();
        p.pane->actions()->perform(QStringLiteral("selectAll:"), nullptr);
        spin();
        const double longest = stall.stop();
        state.PauseTiming();
        if (p.model->selectedTaskIDs().size() != todos) {
            state.SkipWithError("not everything was selected");
        }
        state.counters["stall_ms"] = std::max(state.counters["stall_ms"].value, longest);
        state.ResumeTiming();
    }
}

void bare(benchmark::State& state, const std::function<void(Account&, const QString&)>& step)
{
    for (auto _ : state) {
        state.PauseTiming();
        Account a;
        state.ResumeTiming();
        for (const QString& id : a.ids) {
            step(a, id);
        }
    }
}

void BareComplete(benchmark::State& state)
{
    bare(state, [](Account& a, const QString& id) { a.model->engine().tasks().completeTask(id, true); });
}
void BareMove(benchmark::State& state)
{
    bare(state, [](Account& a, const QString& id) { a.model->engine().tasks().moveTask(id, a.other); });
}
void BareDelete(benchmark::State& state)
{
    bare(state, [](Account& a, const QString& id) { a.model->engine().tasks().deleteTask(id); });
}

BENCHMARK(PaneComplete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareComplete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaneMove)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareMove)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaneDelete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareDelete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaneSelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The commands on 1,000 of 10,000 to-dos / the bare engine calls",
        {{"complete", "PaneComplete", "BareComplete"}, {"move to a list", "PaneMove", "BareMove"},
            {"delete", "PaneDelete", "BareDelete"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
