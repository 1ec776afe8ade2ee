// The detail pane's two menus on an account of 10,000 to-dos in 20 lists,
// from the click to the menu on screen: the plus menu (its "Link an Item"
// candidates read from the store) on a to-do, and the options menu on a
// link item with two files. Each beside a plain QMenu of the same titles
// and submenus popped up at the same place, and the plus menu beside the
// store reads it makes. Each opening must stay within
// 100 ms: "slowest_ms" is the slowest.
//
//   build/release/bench/DetailMenusBench
#include "RatioReporter.h"
#include "bench/Held.h"
#include "bench/OfflineModel.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/views/controls/GlassButton.h"
#include "core/present/ItemLinkStore.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace tf;

constexpr int lists = 20;
constexpr int todos = 10'000;

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;
    QString todo, link;
    std::unique_ptr<app::TaskDetailViewController> pane;

    Window()
    {
        model = bench::offlineModel(dir);
        fill();
        pane = std::make_unique<app::TaskDetailViewController>(*model);
        pane->resize(400, 760);
        pane->show();
        show(todo);
    }

    void fill()
    {
        std::vector<QString> listIDs;
        for (int l = 0; l < lists; ++l) {
            listIDs.push_back(model->engine().tasks().createList(QStringLiteral("List %1").arg(l)).id);
        }
        todo = model->engine().tasks().createTask(listIDs[0], QStringLiteral("Plan the trip"), {}).id;
        link = model->engine().tasks().createTask(listIDs[0], QStringLiteral("Ferry timetable"), {}).id;
        model->store().write([&](sql::Handle& h) {
            TaskRecord item = *Store::fetch<TaskRecord>(link, h);
            item.setKind(TaskRecord::Kind::link);
            item.url = QStringLiteral("https://ferries.example/island");
            RowCoding::update(h, item);
            for (int i = 0; i < todos - 2; ++i) {
                TaskRecord t(QStringLiteral("t-%1").arg(i, 5, 10, QLatin1Char('0')), 1, listIDs[std::size_t(i % lists)],
                             QStringLiteral("To-do number %1").arg(i), QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0')),
                             false, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt);
                RowCoding::insert(h, t);
            }
            for (int f = 0; f < 2; ++f) {
                FileRecord file;
                file.id = QStringLiteral("f-%1").arg(f);
                file.revision = 1;
                file.taskID = link;
                file.listID = listIDs[0];
                file.name = QStringLiteral("notes-%1.pdf").arg(f);
                file.contentType = QStringLiteral("application/pdf");
                file.state = FileRecord::ready;
                RowCoding::insert(h, file);
            }
        });
    }

    void show(const QString& id)
    {
        model->setSelectedTaskIDs({id});
        bench::settleEvents();
    }
};

Window& window()
{
    return bench::Held<Window>::get();
}

// A plain copy of a menu's titles and submenus.
QMenu* plainCopy(const QMenu& menu, QWidget* parent)
{
    auto* copy = new QMenu(parent);
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            copy->addSeparator();
        } else if (const QMenu* sub = item->menu()) {
            QMenu* inner = plainCopy(*sub, copy);
            inner->setTitle(item->text());
            copy->addMenu(inner);
        } else {
            copy->addAction(item->text())->setEnabled(item->isEnabled());
        }
    }
    return copy;
}

// Each opening timed from the click until the menu is on screen, then
// closed and deleted outside the timing.
template <class Open>
void timeOpenings(benchmark::State& state, Open open)
{
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QPointer<QMenu> menu = open();
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(menu->isVisible());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete menu.data();
    }
    state.counters["slowest_ms"] = slowest * 1e3;
}

void plainMenu(benchmark::State& state, const QString& taskID, bool plus)
{
    Window& w = window();
    w.show(taskID);
    plus ? w.pane->showPlusMenu() : w.pane->showOptionsMenu(nullptr);
    const std::unique_ptr<QMenu> like(plainCopy(*w.pane->shownMenu(), nullptr));
    w.pane->shownMenu()->close();
    QWidget* button = plus ? static_cast<QWidget*>(w.pane->plusButton()) : w.pane->optionsButton();
    timeOpenings(state, [&] {
        QMenu* menu = plainCopy(*like, w.pane.get());
        menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
        return menu;
    });
}

void PlusMenu(benchmark::State& state)
{
    Window& w = window();
    w.show(w.todo);
    timeOpenings(state, [&] {
        w.pane->showPlusMenu();
        return w.pane->shownMenu();
    });
}

// The read the plus menu makes: the candidates of every list.
void PlusMenuReads(benchmark::State& state)
{
    Window& w = window();
    const Store& store = w.model->store();
    for (auto _ : state) {
        benchmark::DoNotOptimize(present::linkCandidates(store, w.todo, QString(), true));
    }
}

void PlainPlusMenu(benchmark::State& state)
{
    plainMenu(state, window().todo, true);
}

void OptionsMenu(benchmark::State& state)
{
    Window& w = window();
    w.show(w.link);
    timeOpenings(state, [&] {
        w.pane->showOptionsMenu(nullptr);
        return w.pane->shownMenu();
    });
}

void PlainOptionsMenu(benchmark::State& state)
{
    plainMenu(state, window().link, false);
}

BENCHMARK(PlusMenu)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlusMenuReads)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPlusMenu)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OptionsMenu)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainOptionsMenu)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Detail menus on 10,000 to-dos",
                                      {{"plus / plain menu", "PlusMenu", "PlainPlusMenu"},
                                       {"plus / its reads", "PlusMenu", "PlusMenuReads"},
                                       {"options / plain menu", "OptionsMenu", "PlainOptionsMenu"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    bench::Held<Window>::release();
    return result;
}
