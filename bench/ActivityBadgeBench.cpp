// What a store change costs the main thread while the bell is shown, on an
// account of 10,000 to-dos and 20,000 comments: the main window takes the
// change (its panes, and the bell, whose unread count runs beside the event
// loop and is applied when it answers), against a plain Qt tool button that
// counts the same unread activity on the main thread at each change. Time is
// the main thread's own CPU time, so the count's worker is not counted;
// ours should stay within a 16 ms frame.
//
//   build/release/bench/ActivityBadgeBench

#include "bench/ActivityAccount.h"
#include "bench/RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/activity/ActivityItems.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "platform/async/WorkPool.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QThreadPool>
#include <QToolButton>

#include <memory>

namespace {

using namespace tf;
namespace account = tf::bench::ActivityAccount;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The same change on both sides: a synced setting flips.
void flipSetting(Store& store, bool on)
{
    SettingRecord setting;
    setting.id = QStringLiteral("s-badge");
    setting.revision = 1;
    setting.userID = account::me;
    setting.key = QStringLiteral("badge");
    setting.value = on ? QStringLiteral("on") : QStringLiteral("off");
    store.write([&](sql::Handle& h) {
        if (!RowCoding::update(h, setting)) {
            RowCoding::insert(h, setting);
        }
    });
}

void WindowStoreChange(benchmark::State& state)
{
    QSettings defaults(account::filled().dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    app::AppModel::Sources sources;
    sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
    sources.storePath = account::filled().path;
    sources.settings = &defaults;
    const app::Account signedIn{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("mia@example.com"),
        QStringLiteral("token"), account::me};
    app::AppModel model(signedIn, sources);
    app::MainWindowController::Options options;
    options.automation = true;
    app::MainWindowController window(model, options);
    window.showWindow();
    int changes = 0;
    QObject::connect(&model, &app::AppModel::storeDidChange, [&] { ++changes; });
    bool on = false;
    for (auto _ : state) {
        on = !on;
        const int before = changes;
        flipSetting(model.store(), on);
        model.noteStoreChange();
        while (changes == before) {
            spin();
        }
        // The count's worker: waiting costs the main thread no CPU.
        workPool().waitForDone();
        spin();
    }
    state.counters["unread"] = window.activityButton()->toolTip().split(QLatin1Char(' ')).front().toDouble();
}

void PlainBellStoreChange(benchmark::State& state)
{
    Store store(account::filled().path);
    QToolButton bell;
    bell.show();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        flipSetting(store, on);
        const std::int64_t unread = activity::unreadActivityCount(store);
        bell.setToolTip(QStringLiteral("%1 new").arg(unread));
        spin();
    }
}

BENCHMARK(WindowStoreChange)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBellStoreChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The main window's store change / a plain bell counting on the main thread",
        {{"store change, main thread", "WindowStoreChange", "PlainBellStoreChange"}},
        tf::bench::RatioReporter::Time::cpu);
    return tf::bench::runWithRatios(argc, argv, reporter);
}
