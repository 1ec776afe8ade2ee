// The sidebar after a store change on a large account (500 lists, 50
// folders, 100,000 to-dos): rebuilding the tree and comparing it with the
// one shown, then redrawing its rows when it changed, against the bare
// store reads the tree is made from, and against a plain QTreeWidget filled
// from those same reads. A store change that leaves the tree as it was
// touches no row (the "rows touched" counter stays 0). And another list
// chosen, beside a plain tree moving its current row. Each should stay
// inside a 16 ms frame.
//
//   build/release/bench/SidebarBench

#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

using namespace tf;
namespace large = tf::testing::LargeAccount;

constexpr int extraFolders = 40;

// The large account with forty more private folders of ten top-level lists
// each, so that fifty folders hold 500 lists' worth of rows.
void addFolders(Store& store)
{
    store.write([](sql::Handle& h) {
        for (int f = 0; f < extraFolders; ++f) {
            const QString id = QStringLiteral("pf-x%1").arg(f);
            RowCoding::insert(h, PrivateFolderRecord(id, 1, large::me, QStringLiteral("Area %1").arg(f), large::key(3000 + f)));
            for (int i = 0; i < 10; ++i) {
                h.execute(QStringLiteral("UPDATE list_memberships SET private_folder_id = ? WHERE list_id = ?"),
                    {id, large::listID(1 + f * 10 + i)});
            }
        }
    });
}

struct Pane {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::SidebarViewController> sidebar;
    bool completed = false;

    Pane()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            large::fill(store);
            addFolders(store);
        }
        model = bench::offlineModel(dir, defaults.get(), large::me);
        sidebar = std::make_unique<app::SidebarViewController>(*model);
        sidebar->resize(248, 900);
        sidebar->show();
        QCoreApplication::processEvents();
    }

    // One to-do of a shown list ticked or unticked: its count moves.
    void changeACount()
    {
        completed = !completed;
        model->store().write([&](sql::Handle& h) {
            h.execute(QStringLiteral("UPDATE tasks SET completed = ? WHERE id = 't-000500'"), {completed ? 1 : 0});
        });
    }
};

void readAll(const Store& store, const QString& today)
{
    benchmark::DoNotOptimize(store.openCounts());
    benchmark::DoNotOptimize(store.memberCounts());
    benchmark::DoNotOptimize(store.myMemberships());
    benchmark::DoNotOptimize(store.myFolderMemberships());
    benchmark::DoNotOptimize(store.sidebar());
    benchmark::DoNotOptimize(store.visibleSmartLists(today));
}

void SidebarChanged(benchmark::State& state)
{
    Pane pane;
    for (auto _ : state) {
        state.PauseTiming();
        pane.changeACount();
        state.ResumeTiming();
        pane.sidebar->reload();
    }
}

void SidebarUnchanged(benchmark::State& state)
{
    Pane pane;
    const int before = pane.sidebar->cellConfigurations();
    for (auto _ : state) {
        pane.sidebar->reload();
    }
    state.counters["rows touched"] = pane.sidebar->cellConfigurations() - before;
}

void BareReads(benchmark::State& state)
{
    Pane pane;
    const QString today = Store::localDate(QDateTime::currentDateTimeUtc(), 0);
    for (auto _ : state) {
        readAll(pane.model->store(), today);
    }
}

// The same reads put into Qt's own tree, rebuilt from scratch.
void PlainTree(benchmark::State& state)
{
    Pane pane;
    QTreeWidget tree;
    tree.resize(248, 900);
    tree.show();
    const Store& store = pane.model->store();
    for (auto _ : state) {
        state.PauseTiming();
        pane.changeACount();
        state.ResumeTiming();
        const std::map<QString, std::int64_t> counts = store.openCounts();
        benchmark::DoNotOptimize(store.memberCounts());
        benchmark::DoNotOptimize(store.myMemberships());
        benchmark::DoNotOptimize(store.myFolderMemberships());
        benchmark::DoNotOptimize(store.visibleSmartLists(large::today));
        tree.clear();
        for (const SidebarItem& item : store.sidebar()) {
            auto* row = new QTreeWidgetItem(&tree, {item.title()});
            if (const auto* folder = std::get_if<SidebarItem::PrivateFolder>(&item.value)) {
                for (const ListRecord& list : folder->lists) {
                    const auto it = counts.find(list.id);
                    new QTreeWidgetItem(row, {list.title, QString::number(it == counts.end() ? 0 : it->second)});
                }
            }
        }
        QCoreApplication::processEvents();
    }
}

// Another list chosen, with no store change between: the sidebar moves its
// selected row (and the search row when one comes or goes), drawn.
void SidebarSelection(benchmark::State& state)
{
    Pane pane;
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        pane.model->setSelection(app::Selection::list(large::listID(1 + next)));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(pane.sidebar->grab());
    }
}

// The same in Qt's own tree holding the same rows: its current row moved, drawn.
void PlainSelection(benchmark::State& state)
{
    Pane pane;
    QTreeWidget tree;
    tree.resize(248, 900);
    for (const SidebarItem& item : pane.model->store().sidebar()) {
        auto* row = new QTreeWidgetItem(&tree, {item.title()});
        if (const auto* folder = std::get_if<SidebarItem::PrivateFolder>(&item.value)) {
            for (const ListRecord& list : folder->lists) {
                new QTreeWidgetItem(row, {list.title});
            }
        }
    }
    tree.show();
    int next = 0;
    for (auto _ : state) {
        next = 1 - next;
        tree.setCurrentItem(tree.topLevelItem(1 + next));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tree.grab());
    }
}

BENCHMARK(SidebarChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(SidebarUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReads)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTree)->Unit(benchmark::kMillisecond);
BENCHMARK(SidebarSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The sidebar / the bare store reads, and / a plain QTreeWidget",
        {{"changed tree / reads", "SidebarChanged", "BareReads"}, {"unchanged tree / reads", "SidebarUnchanged", "BareReads"},
            {"changed tree / plain tree", "SidebarChanged", "PlainTree"},
            {"selection / plain tree", "SidebarSelection", "PlainSelection"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
