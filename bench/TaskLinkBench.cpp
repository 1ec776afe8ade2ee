// Opening a link to a stored to-do, as another program hands one over: the
// main window goes from one list of 10,000 to-dos to the other, with the
// to-do in the middle of it selected and the window drawn. Against a plain
// Qt window (a list beside a tree under a toolbar) that reads the same
// to-do, fills its list with the other list's rows, selects the row and
// scrolls to it, and is drawn. Each should stay within 100 ms.
//
//   build/release/bench/TaskLinkBench

#include "Drawing.h"
#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/launch/OpenTaskLinks.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/net/NetworkWatcher.h"
#include "core/present/TaskLink.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

using namespace tf;
using tf::bench::draw;
using tf::bench::canvas;
namespace large = tf::testing::LargeAccount;

constexpr int listSize = 10'000;
// The two lists a link moves the window between, and the to-do asked for
// in each: the one in the middle.
const QString lists[2]{large::listID(1), large::listID(2)};

// Links carry ids in UUID form only.
QString taskID(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

QString wanted(int list)
{
    return taskID(listSize + list);
}

// The large account's lists and folders, and 10,000 to-dos in each of the two.
void fill(Store& store)
{
    large::fill(store, 0);
    std::vector<TaskRecord> tasks = large::makeTasks(2 * listSize);
    store.write([&](sql::Handle& h) {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            tasks[i].id = taskID(static_cast<int>(i));
            tasks[i].listID = lists[i % 2];
            // The to-dos asked for are open, so that their rows show.
            tasks[i].completed = tasks[i].completed && tasks[i].id != wanted(0) && tasks[i].id != wanted(1);
            tasks[i].position = large::key(static_cast<int>(i / 2));
            RowCoding::insert(h, tasks[i]);
        }
    });
}

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;
    QImage image;

    Window()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            fill(store);
        }
        model = bench::offlineModel(dir, defaults.get(), large::me);
        model->setSelection(app::Selection::list(lists[0]));
        app::MainWindowController::Options options;
        options.automation = true;
        controller = std::make_unique<app::MainWindowController>(*model, options);
        controller->showWindow();
        image = canvas(controller->window()->size());
        spin();
    }

    void open(int list)
    {
        app::openTaskLinks(TaskLink::string(wanted(list)), *controller);
        // The rows of a long list may come in over several turns.
        QElapsedTimer guard;
        guard.start();
        do {
            spin();
        } while (!shows(list) && guard.elapsed() < 10'000);
        draw(*controller->window(), image);
    }

    // The same change of list by hand, no to-do selected: what the link
    // adds to it.
    void showList(int list)
    {
        model->setSelection(app::Selection::list(lists[list]));
        QElapsedTimer guard;
        guard.start();
        do {
            spin();
        } while (controller->tasks()->rowIndexes({wanted(list)}).empty() && guard.elapsed() < 10'000);
        draw(*controller->window(), image);
    }

    bool shows(int list) const
    {
        return model->selection() == app::Selection::list(lists[list])
            && model->selectedTaskIDs() == QStringList{wanted(list)}
            && controller->tasks()->rowIndexes({wanted(list)}).size() == 1;
    }
};

// The same frame in Qt's own widgets, refilled and selected by hand.
struct PlainWindow {
    QTemporaryDir dir;
    Store store{dir.filePath(QStringLiteral("store.sqlite"))};
    QMainWindow window;
    QListWidget* rows = new QListWidget;
    QImage image;

    PlainWindow()
    {
        fill(store);
        rows->setUniformItemSizes(true);
        auto* toolbar = window.addToolBar(QStringLiteral("Main"));
        for (int i = 0; i < 4; ++i) {
            toolbar->addWidget(new QToolButton);
        }
        auto* splitter = new QSplitter;
        auto* tree = new QTreeWidget;
        for (const ListRecord& list : store.lists()) {
            new QTreeWidgetItem(tree, {list.title});
        }
        splitter->addWidget(tree);
        splitter->addWidget(rows);
        splitter->addWidget(new QWidget);
        splitter->setSizes({248, 612, 320});
        window.setCentralWidget(splitter);
        window.resize(1180, 760);
        window.show();
        image = canvas(window.size());
        spin();
    }

    void open(int list)
    {
        const std::optional<TaskRecord> task = store.fetch<TaskRecord>(wanted(list));
        const std::vector<TaskRecord> listed = store.tasks(task->listID);
        QStringList titles;
        titles.reserve(static_cast<qsizetype>(listed.size()));
        int row = -1;
        for (const TaskRecord& shown : listed) {
            if (shown.id == task->id) {
                row = static_cast<int>(titles.size());
            }
            titles << shown.title;
        }
        rows->clear();
        rows->addItems(titles);
        rows->setCurrentRow(row);
        rows->scrollToItem(rows->item(row));
        window.setWindowTitle(QStringLiteral("List %1 \u2014 Tallyforge").arg(list + 1));
        spin();
        draw(window, image);
    }
};

void WindowOpensLink(benchmark::State& state)
{
    Window w;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        w.open(next);
    }
    if (!w.shows(next)) {
        state.SkipWithError("the to-do is not shown");
    }
}

void WindowShowsList(benchmark::State& state)
{
    Window w;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        w.showList(next);
    }
}

void PlainOpensLink(benchmark::State& state)
{
    PlainWindow w;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        w.open(next);
    }
}

BENCHMARK(WindowOpensLink)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowShowsList)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainOpensLink)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Opening a to-do link: the main window / a plain Qt window",
        {{"link to a to-do", "WindowOpensLink", "PlainOpensLink"}, {"the list alone", "WindowShowsList", "PlainOpensLink"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
