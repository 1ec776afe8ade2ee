// The main window as a person feels it, holding a large account (100,000
// to-dos in 500 lists, the inbox shown with its 1,000), against a plain Qt
// window with the same frame (a toolbar of four buttons over a splitter of
// three panes) holding the same rows (the sidebar's in a tree, the shown
// list's in a list): a store change that switches the look between light
// and dark (the window's theme applied, every pane restyled, the window
// painted), and a change of the selected list reaching the window (the rows
// of the other list, subtitle, Back and Forward, painted). Each should stay
// inside a 16 ms frame. A step is timed until the event loop has painted it
// once, as the screen would, on a screen of two pixels to the point.
//
//   build/release/bench/MainWindowBench

#include "OfflineModel.h"
#include "PaintCount.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/SidebarItem.h"
#include "core/store/Store.h"
#include "kit/desktop/ApplicationPalette.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QDir>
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
namespace large = tf::testing::LargeAccount;

// The two lists the selection moves between: the inbox and a list of 200.
const QString shownLists[2]{large::listID(0), large::listID(1)};

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;
    int storeChanges = 0;
    std::unique_ptr<bench::PaintCount> paints;

    Window()
    {
        // The recent lists of the command bar go to the application home,
        // which holds the store in the program.
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            large::fill(store);
        }
        model = bench::offlineModel(dir, defaults.get(), large::me);
        model->setSelection(app::Selection::list(shownLists[0]));
        app::MainWindowController::Options options;
        options.automation = true;
        controller = std::make_unique<app::MainWindowController>(*model, options);
        controller->showWindow();
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] { ++storeChanges; });
        paints = std::make_unique<bench::PaintCount>(*controller->window());
        spin();
    }

    void setAppearance(bool dark)
    {
        SettingRecord setting;
        setting.id = QStringLiteral("s-appearance");
        setting.revision = 1;
        setting.userID = large::me;
        setting.key = QStringLiteral("appearance");
        setting.value = dark ? QStringLiteral("dark") : QStringLiteral("light");
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, setting)) {
                RowCoding::insert(h, setting);
            }
        });
        const int before = storeChanges;
        const int painted = paints->count();
        model->noteStoreChange();
        while (storeChanges == before) {
            spin();
        }
        paints->waitSince(painted);
    }

    void select(const QString& listID)
    {
        const int painted = paints->count();
        model->setSelection(app::Selection::list(listID));
        paints->waitSince(painted);
    }
};

// The same frame in Qt's own widgets with the same rows, re-coloured and
// refilled by hand.
struct PlainWindow {
    QTemporaryDir dir;
    Store store{dir.filePath(QStringLiteral("store.sqlite"))};
    QMainWindow window;
    QSplitter* splitter = new QSplitter;
    QToolButton* back = new QToolButton;
    QListWidget* rows = new QListWidget;
    std::vector<TaskRecord> listed[2];
    std::unique_ptr<bench::PaintCount> paints;

    PlainWindow()
    {
        large::fill(store);
        auto* toolbar = window.addToolBar(QStringLiteral("Main"));
        for (int i = 0; i < 2; ++i) {
            toolbar->addWidget(new QToolButton);
        }
        toolbar->addWidget(back);
        toolbar->addWidget(new QToolButton);
        auto* tree = new QTreeWidget;
        for (const SidebarItem& item : store.sidebar()) {
            auto* row = new QTreeWidgetItem(tree, {item.title()});
            if (const auto* folder = std::get_if<SidebarItem::PrivateFolder>(&item.value)) {
                for (const ListRecord& list : folder->lists) {
                    new QTreeWidgetItem(row, {list.title});
                }
            }
        }
        splitter->addWidget(tree);
        splitter->addWidget(rows);
        splitter->addWidget(new QWidget);
        splitter->setSizes({248, 932, 0});
        window.setCentralWidget(splitter);
        window.resize(1180, 760);
        for (int i = 0; i < 2; ++i) {
            listed[i] = store.tasks(shownLists[i]);
        }
        show(0);
        window.show();
        paints = std::make_unique<bench::PaintCount>(window);
        spin();
    }

    void show(int list)
    {
        rows->clear();
        for (const TaskRecord& task : listed[list]) {
            rows->addItem(task.title);
        }
    }

    void setAppearance(bool dark)
    {
        const int painted = paints->count();
        window.setPalette(dark ? kit::ApplicationPalette::dark() : kit::ApplicationPalette::light());
        paints->waitSince(painted);
    }
};

void WindowRetheme(benchmark::State& state)
{
    Window w;
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        w.setAppearance(dark);
    }
}

void PlainRetheme(benchmark::State& state)
{
    PlainWindow w;
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        w.setAppearance(dark);
    }
}

void WindowSelection(benchmark::State& state)
{
    Window w;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        w.select(shownLists[next]);
    }
}

void PlainSelection(benchmark::State& state)
{
    PlainWindow w;
    int next = 0;
    const QString titles[2]{QStringLiteral("Inbox \u2014 Tallyforge"), QStringLiteral("List 1 \u2014 Tallyforge")};
    for (auto _ : state) {
        next = 1 - next;
        const int painted = w.paints->count();
        w.window.setWindowTitle(titles[next]);
        w.back->setEnabled(next == 1);
        w.show(next);
        w.paints->waitSince(painted);
    }
}

BENCHMARK(WindowRetheme)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRetheme)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
        qputenv("QT_SCALE_FACTOR", "2");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The main window / a plain Qt window",
        {{"re-theme", "WindowRetheme", "PlainRetheme"}, {"selection", "WindowSelection", "PlainSelection"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
