// The refresh a second after store changes, as a person at the window feels
// it: the longest time the event loop stands still while the search index
// and the widgets' files are brought up to date for a saved account of
// 10,000 to-dos in 500 lists (one title changed each time), beside the same
// index update and publication run on the main thread. The delegate's
// refresh should leave the loop turning within a frame.
//
//   build/release/bench/HandoffRefreshBench

#include "RatioReporter.h"

#include "app/launch/AppDelegate.h"
#include "bench/LoopStall.h"
#include "core/handoff/ExtensionFiles.h"
#include "core/handoff/SpotlightIndex.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/async/Blocking.h"
#include "platform/process/SmallBlocks.h"
#include "platform/spotlight/DesktopSearchIndex.h"
#include "testing/app/SavedLargeAccount.h"

#include <QApplication>

#include <memory>

namespace {

using namespace tf;

constexpr int tasks = 10'000;

// A session over a saved account, offline, with its own container and index.
struct Session {
    testing::SavedLargeAccount saved{tasks};
    kit::ScriptedPrompter prompter;
    kit::ActionRouter router;
    DesktopSearchIndex desktop;
    SpotlightIndex index{desktop};
    std::unique_ptr<app::AppDelegate> delegate;
    int edits = 0;

    Session()
    {
        app::AppDelegate::Setup setup;
        setup.environment = QProcessEnvironment();
        setup.secrets = &saved.secrets;
        setup.prompter = &prompter;
        setup.router = &router;
        setup.sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        setup.sources.settings = saved.defaults.get();
        setup.container = saved.dir.filePath(QStringLiteral("group"));
        setup.searchIndex = &index;
        delegate = std::make_unique<app::AppDelegate>(setup);
        blockOn(delegate->applicationDidFinishLaunching());
        blockOn(delegate->refreshIndexAndExtensionFiles());
    }
    ~Session()
    {
        blockOn(delegate->model()->shutdown());
        delegate.reset();
        QCoreApplication::processEvents();
    }

    Store& store() const { return delegate->model()->store(); }

    // A new title for one inbox to-do: the index and the snapshot change.
    void edit()
    {
        std::optional<TaskRecord> task = store().fetch<TaskRecord>(store().tasks(inboxID()).front().id);
        task->title = QStringLiteral("Edited %1").arg(++edits);
        store().write([&](sql::Handle& h) { RowCoding::update(h, *task); });
    }
    QString inboxID() const
    {
        for (const ListRecord& list : store().lists()) {
            if (list.isInbox)
                return list.id;
        }
        return {};
    }
};

// Made and ended inside main, while the application exists.
std::unique_ptr<Session> shared;

Session& session()
{
    return *shared;
}

// The manual time of each run is the loop's longest stall.
template <class Work>
void measureStall(benchmark::State& state, Work work)
{
    Session& s = session();
    for (auto _ : state) {
        s.edit();
        // The panes redraw from the edit first: that is their cost, not the
        // refresh's.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        bench::LoopStall stall;
        stall.start();
        work(s);
        state.SetIterationTime(stall.stop() / 1e3);
    }
}

void Refresh(benchmark::State& state)
{
    measureStall(state, [](Session& s) { blockOn(s.delegate->refreshIndexAndExtensionFiles()); });
}

void OnTheMainThread(benchmark::State& state)
{
    measureStall(state, [](Session& s) {
        const app::Account& account = s.delegate->model()->account();
        s.index.update(s.store());
        ExtensionFiles::publish(s.store(), account.userID, {account.server, account.token}, s.saved.secrets,
            Clock::system(), s.saved.dir.filePath(QStringLiteral("group")));
    });
}

BENCHMARK(Refresh)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(OnTheMainThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Longest event-loop stall: the delegate's refresh / the same work on the main thread",
        {{"loop stall", "Refresh", "OnTheMainThread"}});
    shared = std::make_unique<Session>();
    const int status = tf::bench::runWithRatios(argc, argv, reporter);
    shared.reset();
    return status;
}
