// The launch as a person feels it: from the program's delegate starting to
// the first drawn main window, for a saved account of 10,000 to-dos in 500
// lists, beside opening the same store alone and reading its Inbox. The
// launch should stay within a second.
//
//   build/release/bench/LaunchBench

#include "RatioReporter.h"

#include "app/launch/AppDelegate.h"
#include "app/shell/AppHome.h"
#include "app/window/MainWindowController.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/async/Blocking.h"
#include "platform/process/SmallBlocks.h"
#include "testing/app/SavedLargeAccount.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace tf;

constexpr int tasks = 10'000;

// A saved account over a store made once for every run.
testing::SavedLargeAccount& saved()
{
    static testing::SavedLargeAccount account(tasks);
    return account;
}

void Launch(benchmark::State& state)
{
    testing::SavedLargeAccount& account = saved();
    kit::ScriptedPrompter prompter;
    kit::ActionRouter router;
    QImage image(QSize(1180, 760) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        app::AppDelegate::Setup setup;
        setup.environment = QProcessEnvironment();
        setup.secrets = &account.secrets;
        setup.prompter = &prompter;
        setup.router = &router;
        setup.sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        setup.sources.settings = account.defaults.get();
        auto delegate = std::make_unique<app::AppDelegate>(setup);
        blockOn(delegate->applicationDidFinishLaunching());
        QWidget* window = delegate->mainWindow()->window();
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        blockOn(delegate->model()->shutdown());
        delegate.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The same store opened alone, its user read and the rows of the Inbox the
// window shows first read in their order.
void OpenStore(benchmark::State& state)
{
    saved();
    for (auto _ : state) {
        Store store(app::AppHome::path(app::AppHome::storeFile()));
        benchmark::DoNotOptimize(store.me());
        benchmark::DoNotOptimize(store.meta(QStringLiteral("user_id")));
        const std::vector<ListRecord> lists = store.lists();
        const auto inbox = std::find_if(lists.begin(), lists.end(), [](const ListRecord& l) { return l.isInbox; });
        if (inbox == lists.end()) {
            state.SkipWithError("the saved account has no inbox");
            return;
        }
        benchmark::DoNotOptimize(store.sortedTasks(inbox->id));
    }
}

BENCHMARK(Launch)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OpenStore)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Launch to the first drawn main window / opening the store and reading its Inbox",
        {{"launch", "Launch", "OpenStore"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
