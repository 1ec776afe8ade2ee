// A burst of 100 commits as the windows hear it: the writes, their change
// notices and the one redraw signal each window posts for the whole burst,
// with a main window and a second window open. The anchor is the same 100
// writes heard by a plain Qt object that redraws once on the next turn of
// the event loop. The ratio is what the window model adds to a burst.

#include "app/shell/AppModel.h"
#include "bench/RatioReporter.h"
#include "core/net/HTTPTransport.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

using namespace tf;

constexpr int burst = 100;

// Runs the event loop until `done` holds.
template <class F>
void spin(F done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

struct Windows {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> main;
    std::unique_ptr<app::AppModel> second;
    QString taskID;
    int redraws = 0;

    Windows()
    {
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        main = std::make_unique<app::AppModel>(account, sources);
        second = std::make_unique<app::AppModel>(*main, sources);
        const QString list = main->engine().tasks().createList(QStringLiteral("Bench")).id;
        taskID = main->engine().tasks().createTask(list, QStringLiteral("Title"), {}).id;
        for (app::AppModel* model : {main.get(), second.get()}) {
            QObject::connect(model, &app::AppModel::storeDidChange, [this] { ++redraws; });
        }
        spin([] { return true; });
    }
};

// The bare store with one plain listener that redraws on the next turn.
struct Bare {
    QTemporaryDir dir;
    std::shared_ptr<Store> store;
    std::shared_ptr<SyncEngine> engine;
    QObject listener;
    QString taskID;
    bool scheduled = false;
    int redraws = 0;
    Subscription subscription;

    Bare()
        : store(std::make_shared<Store>(dir.filePath(QStringLiteral("store.sqlite")))),
          engine(SyncEngine::create(store,
              std::make_shared<HTTPTransport>(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("token")),
              QStringLiteral("u-bench"), Clock::system()))
    {
        const QString list = engine->tasks().createList(QStringLiteral("Bench")).id;
        taskID = engine->tasks().createTask(list, QStringLiteral("Title"), {}).id;
        subscription = store->onChange([this](const StoreChange&) {
            if (!scheduled) {
                scheduled = true;
                QTimer::singleShot(0, &listener, [this] {
                    scheduled = false;
                    ++redraws;
                });
            }
        });
    }
};

void rename(SyncEngine& engine, const QString& taskID)
{
    for (int i = 0; i < burst; ++i) {
        engine.tasks().updateTask(taskID, [i](TaskRecord& t) { t.title = QStringLiteral("Title %1").arg(i); });
    }
}

void WindowsBurst(benchmark::State& state)
{
    Windows w;
    for (auto _ : state) {
        const int before = w.redraws;
        rename(w.main->engine(), w.taskID);
        spin([&] { return w.redraws >= before + 2; });
    }
}

void BareBurst(benchmark::State& state)
{
    Bare b;
    for (auto _ : state) {
        const int before = b.redraws;
        rename(*b.engine, b.taskID);
        spin([&] { return b.redraws > before; });
    }
}

BENCHMARK(WindowsBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBurst)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter(
        "100 commits heard by two windows / by a plain listener", {{"burst", "WindowsBurst", "BareBurst"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
