// Writing the end-of-run report (the main window's facts and the report's
// own, every row's among them) over one list of 10,000 open to-dos, with
// the settings window and the command bar open; against an anchor that
// makes the same store reads alone: every to-do (one read, which the rows'
// "completed" and the "ids" share), the shown to-dos, the lists, the
// blocked people and the shown to-do's related items. The difference of
// the two is what the report costs beyond its reads, which should stay
// within 100 ms.
//
//   build/release/bench/LayoutReportBench

#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/automation/facts/report/LayoutReport.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/accounts/BlockedPeople.h"
#include "core/present/ItemLinkStore.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace tf;
namespace large = tf::testing::LargeAccount;

constexpr int taskCount = 10'000;

void spin()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "LayoutReportBench: %s\n", what);
    std::exit(1);
}

// One list of 10,000 open to-dos, shown in a main window with one of them
// selected, the settings and the command bar open over it.
struct Account {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;
    QString list = large::listID(7);

    Account()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            large::fill(store, 0);
            store.write([&](sql::Handle& h) {
                for (TaskRecord task : large::makeTasks(taskCount)) {
                    task.listID = list;
                    task.completed = false;
                    RowCoding::insert(h, task);
                }
            });
        }
        model = bench::offlineModel(dir, defaults.get(), large::me);
        model->setSelection(app::Selection::list(list));
        app::MainWindowController::Options options;
        options.automation = true;
        controller = std::make_unique<app::MainWindowController>(*model, options);
        controller->showWindow();
        spin();
        model->setSelectedTaskIDs({model->shownTasks().open.at(3).id});
        spin();
        app::SettingsWindowController::show(*model);
        spin();
        app::CommandBarPanel::toggle(*controller);
        spin();
        if (controller->tasks()->drawnRows().size() != std::size_t(taskCount) || !app::CommandBarPanel::current()
            || !app::SettingsWindowController::current()) {
            fail("the list, the settings or the command bar did not come up");
        }
    }
};

Account& account()
{
    static Account* a = new Account;
    return *a;
}

void WriteReport(benchmark::State& state)
{
    const QString path = account().dir.filePath(QStringLiteral("report.json"));
    for (auto _ : state) {
        app::writeLayoutReport(*account().controller, path);
    }
    if (QFile(path).size() < taskCount * 100) {
        fail("the report lacks its rows");
    }
}

// The store reads the report makes, alone.
void StoreReadsAlone(benchmark::State& state)
{
    app::AppModel& model = *account().model;
    Store& store = model.store();
    const QString shown = model.selectedTaskIDs().value(0);
    for (auto _ : state) {
        std::size_t seen = model.shownTasks().open.size();
        seen += store.lists().size();
        seen += store.fetchAll<TaskRecord>().size();
        seen += BlockedPeople::rows(store).size();
        seen += present::relatedItems(store, shown).size();
        benchmark::DoNotOptimize(seen);
    }
}

BENCHMARK(WriteReport)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreReadsAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    account(); // the store and the windows before any timing
    tf::bench::RatioReporter reporter("The report against the store reads it makes",
        {{"report, 10,000 rows", "WriteReport", "StoreReadsAlone"}});
    const int status = tf::bench::runWithRatios(argc, argv, reporter);
    // The settings window goes while the application still stands.
    app::SettingsWindowController::signOut();
    return status;
}
