// A scripted run's steps on a list of 10,000 to-dos, synced with the
// stand-in server on a thread of its own (as it would be its own process):
// the settle after a step that changes one row (a star, sent after the
// coordinator's debounce and answered, until the window is at rest and
// drawn), the settle's own work on a window at rest (its drains and
// checks), and "rowsNow", which reads every row's label; against a plain
// QListView showing the same titles, changing one row until painted and
// reading every row's text. The settle's own work and "rowsNow" should stay
// inside a 16 ms frame; the settle after a step waits for the server. From
// the step's click to the settle's end, no slice of the window thread's
// work should pass a frame, in any settle: the longest slices are printed at
// the end, beside the CPU of each whole settle (its 0.4 s span the server's
// answer and the ribbon's frames), also under what the sync did in it (no
// walk, the root alone, a list walked) and under what the step did
// (starring, which plays the ribbon's motion, or unstarring), and beside
// the plain list's spread.
//
//   build/release/bench/ScriptStepBench

#include "LoopStall.h"
#include "PaintCount.h"
#include "RatioReporter.h"
#include "ServerOnThread.h"
#include "Spread.h"
#include "ThreadCpu.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/Settle.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "platform/async/Blocking.h"
#include "platform/async/Subscribers.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMainWindow>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace tf;

constexpr int todos = 10000;
constexpr double stepLimit = 10.0;
constexpr double frameMs = 16.0;
// Enough settles that the slow third shows in the high percentiles.
constexpr int settlesTimed = 150;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "ScriptStepBench: %s\n", what);
    std::exit(1);
}

QString titleOf(int i)
{
    return QStringLiteral("To-do number %1 with a title of ordinary length").arg(i);
}

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The account on the server, its list filled, and one window signed in to
// it showing that list, with the script's commands and settle over it.
struct Run {
    QTemporaryDir dir;
    std::unique_ptr<bench::ServerThread> server;
    quint16 port = 0;
    bench::Account account;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    kit::ActionRouter router;
    std::unique_ptr<app::MainWindowController> window;
    std::unique_ptr<app::Settle> settle;
    std::unique_ptr<app::ScriptCommands> commands;
    // The sync's log lines since the last settle began.
    QStringList syncLines;
    Subscription logged;

    Run()
    {
        server = std::make_unique<bench::ServerThread>(dir.filePath(QStringLiteral("server")));
        server->start();
        port = server->waitForPort();
        account = bench::signUp(port, QStringLiteral("steps@example.org"));
        fill();
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        sources.settings = defaults.get();
        model = std::make_unique<app::AppModel>(app::Account{QStringLiteral("http://127.0.0.1:%1").arg(port),
            QStringLiteral("steps@example.org"), QString::fromUtf8(account.token), account.userId}, sources);
        blockOn(model->startSync());
        logged = model->engine().addLogger([this](const QString& line) { syncLines.append(line); });
        app::MainWindowController::Options options;
        options.settings = defaults.get();
        options.automation = true;
        options.router = &router;
        options.windowIsActive = [] { return true; };
        window = std::make_unique<app::MainWindowController>(*model, options);
        window->showWindow();
        model->setSelection(app::Selection::list(bigList()));
        while (window->tasks()->drawnRows().size() < static_cast<std::size_t>(todos)) {
            spin();
        }
        model->setSelectedTaskIDs({window->tasks()->drawnRows().at(3).content()->task.id});
        settle = std::make_unique<app::Settle>(*model);
        commands = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), settle.get(), &router, &Clock::system(), {}});
        blockOn(settle->step(stepLimit));
    }

    ~Run()
    {
        logged.cancel();
        commands.reset();
        settle.reset();
        window.reset();
        model.reset();
        server->quit();
        server->wait();
    }

    // One import of the whole list, as the server takes it at most.
    void fill()
    {
        JSONValue::Array tasks;
        for (int i = 0; i < todos; ++i) {
            tasks.push_back(JSONValue::object({{"title", titleOf(i)}, {"completed", false}, {"starred", false}}));
        }
        const JSONValue lists(JSONValue::Array{JSONValue::object({{"title", "Big"}, {"tasks", JSONValue(std::move(tasks))}})});
        const JSONValue reply
            = bench::call(port, "POST", "/api/v1/import/generic", JSONValue::object({{"lists", lists}}), account.token);
        if (bench::text(reply, "error").size() > 0 || !reply.find(QStringLiteral("tasks"))) {
            fail("the server refused the list");
        }
    }

    // Once the first sync has brought it.
    QString bigList() const
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            for (const ListRecord& list : model->store().lists()) {
                if (list.title == QStringLiteral("Big")) {
                    return list.id;
                }
            }
            spin();
        }
        fail("the list did not arrive");
    }

    void step(const QString& name)
    {
        blockOn(commands->runScriptCommand(name, QString()));
    }

    // What the last toggle did to the selected to-do.
    std::string toggled() const
    {
        const std::optional<TaskRecord> task = model->task(model->selectedTaskIDs().value(0));
        return task && task->starred ? "starring" : "unstarring";
    }

    // What the sync did since the lines were last cleared, and why a live
    // message asked for a walk.
    std::string syncDid() const
    {
        const auto any = [this](const char* start) {
            return std::any_of(syncLines.begin(), syncLines.end(),
                [start](const QString& line) { return line.startsWith(QLatin1String(start)); });
        };
        std::string did = any("walk: list \"") ? "a list walked" : any("walk: root") ? "the root walked" : "no walk";
        for (const QString& line : syncLines) {
            if (line.startsWith(QLatin1String("live: walk ("))) {
                did += ", " + SyncEngine::normalisedReason(line).toStdString();
                break;
            }
        }
        return did;
    }
};

// Each settle after a step, as the window's thread spends it and as the
// wall clock sees it, and the thread's figure by what the sync did.
struct Settles {
    bench::Spread cpu;
    bench::Spread wall;
    std::map<std::string, bench::Spread> bySync;
    // Starring plays the ribbon's motion in the row and the detail pane.
    std::map<std::string, bench::Spread> byStep;
    bench::Spread plainCpu;
    // The first star of the run moves its row to the top of the list.
    std::optional<double> firstCpu;
    // The longest slice of the window thread's CPU between two turns of its
    // loop, from the step's click to the settle's end: a person sees a
    // frame held only when one slice passes a frame. The click is one slice.
    bench::Spread slice;
    std::optional<double> firstSlice;
    bench::Spread click;
};

Settles& settles()
{
    static Settles shared;
    return shared;
}

// Made by the first benchmark that needs it, ended before the application.
std::unique_ptr<Run>& sharedRun()
{
    static std::unique_ptr<Run> shared;
    return shared;
}

Run& run()
{
    if (!sharedRun()) {
        sharedRun() = std::make_unique<Run>();
    }
    return *sharedRun();
}

struct PlainList {
    QStringListModel model;
    QListView list;
    std::unique_ptr<bench::PaintCount> paints;

    PlainList()
    {
        QStringList titles;
        for (int i = 0; i < todos; ++i) {
            titles.append(titleOf(i));
        }
        model.setStringList(titles);
        list.setUniformItemSizes(true);
        list.setModel(&model);
        list.resize(560, 620);
        list.show();
        paints = std::make_unique<bench::PaintCount>(list);
        spin();
    }
};

// The step itself (the star, through the window's chain) is not timed.
void SettleAfterStep(benchmark::State& state)
{
    Run& r = run();
    Settles& seen = settles();
    // Every 4 ms: a wake each millisecond doubled the settle's CPU.
    bench::LoopStall stall(4);
    for (auto _ : state) {
        state.PauseTiming();
        const double clickStart = bench::threadCpuMs();
        r.step(QStringLiteral("toggleStarred"));
        const double clickCpu = bench::threadCpuMs() - clickStart;
        seen.click.add(clickCpu);
        stall.start();
        r.syncLines.clear();
        QElapsedTimer wall;
        wall.start();
        const double cpu = bench::threadCpuMs();
        state.ResumeTiming();
        blockOn(r.settle->step(stepLimit));
        state.PauseTiming();
        const double spent = bench::threadCpuMs() - cpu;
        stall.stop();
        const double longest = std::max(clickCpu, stall.longestCpuSlice());
        if (!seen.firstCpu) {
            seen.firstCpu = spent;
            seen.firstSlice = longest;
        }
        seen.slice.add(longest);
        seen.cpu.add(spent);
        seen.wall.add(static_cast<double>(wall.nsecsElapsed()) / 1e6);
        seen.bySync[r.syncDid()].add(spent);
        seen.byStep[r.toggled()].add(spent);
        state.ResumeTiming();
    }
    if (!app::RunRecords::unsettledSteps().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(app::RunRecords::unsettledSteps().join(QLatin1Char('\n'))));
        fail("a step did not settle");
    }
}

// The settle's own work: its drains and checks on a window already at rest.
void SettleAtRest(benchmark::State& state)
{
    Run& r = run();
    for (auto _ : state) {
        blockOn(r.settle->step(stepLimit));
    }
}

void StepAndSettle(benchmark::State& state)
{
    Run& r = run();
    for (auto _ : state) {
        r.step(QStringLiteral("toggleStarred"));
        blockOn(r.settle->step(stepLimit));
    }
}

void PlainChangeOne(benchmark::State& state)
{
    PlainList p;
    int version = 0;
    for (auto _ : state) {
        const double cpu = bench::threadCpuMs();
        const int painted = p.paints->count();
        p.model.setData(p.model.index(3), titleOf(3) + QStringLiteral(" (%1)").arg(++version));
        spin();
        p.paints->waitSince(painted);
        settles().plainCpu.add(bench::threadCpuMs() - cpu);
    }
}

void RowsNow(benchmark::State& state)
{
    Run& r = run();
    for (auto _ : state) {
        r.step(QStringLiteral("rowsNow"));
        state.PauseTiming();
        if (app::RunRecords::rowsSeen().constLast().size() != todos) {
            fail("rowsNow missed rows");
        }
        app::RunRecords::rowsSeen().clear();
        state.ResumeTiming();
    }
}

void PlainRows(benchmark::State& state)
{
    PlainList p;
    for (auto _ : state) {
        QStringList labels;
        for (int row = 0; row < p.model.rowCount(); ++row) {
            labels << p.model.data(p.model.index(row), Qt::DisplayRole).toString();
        }
        benchmark::DoNotOptimize(labels);
    }
}

BENCHMARK(SettleAfterStep)->Unit(benchmark::kMillisecond)->Iterations(settlesTimed);
BENCHMARK(SettleAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(StepAndSettle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainChangeOne)->Unit(benchmark::kMillisecond);
BENCHMARK(RowsNow)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("A scripted run's steps / a plain QListView, 10,000 to-dos",
        {{"settle after a step", "SettleAfterStep", "PlainChangeOne"},
            {"settle at rest", "SettleAtRest", "PlainChangeOne"},
            {"step and settle", "StepAndSettle", "PlainChangeOne"}, {"rowsNow", "RowsNow", "PlainRows"}});
    const int status = tf::bench::runWithRatios(argc, argv, reporter);
    const Settles& seen = settles();
    if (seen.cpu.size() > 0) {
        std::printf("\nEach settle after a step (a frame is %.0f ms):\n", frameMs);
        seen.cpu.print("window thread CPU", frameMs);
        seen.wall.print("wall, the server's answer included", frameMs);
        std::printf("  the first settle (a row moved to the top): window thread CPU %.2f ms\n", *seen.firstCpu);
        seen.slice.print("longest slice, click to rest", frameMs);
        std::printf("  the first settle's longest slice: %.2f ms\n", *seen.firstSlice);
        seen.click.print("the step's click", frameMs);
        for (const auto& [did, spread] : seen.bySync) {
            spread.print(("  CPU, " + did).c_str(), frameMs);
        }
        for (const auto& [step, spread] : seen.byStep) {
            spread.print(("  CPU, " + step).c_str(), frameMs);
        }
        if (seen.plainCpu.size() > 0) {
            seen.plainCpu.print("plain QListView change, CPU", frameMs);
        }
    }
    sharedRun().reset();
    return status;
}
