// The settings window's Account tab shown over an account that has blocked
// 1,000 people: a committed change costs the main thread what the model's
// post and every control's reload cost, and the blocked list must not be
// drawn again when its rows stayed the same, so the whole answer stays
// within a 16 ms frame. The anchor is the same post with no settings window
// open; the commit itself is timed on neither side.
//
//   build/release/bench/AccountTabBench
#include "bench/Held.h"
#include "bench/OfflineModel.h"
#include "RatioReporter.h"

#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppModel.h"
#include "core/model/records/BlockRecord.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tf;
using Controller = app::SettingsWindowController;

constexpr int blockedPeople = 1'000;

struct Session {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;

    Session()
    {
        model = bench::offlineModel(dir);
        model->store().write([](sql::Handle& h) {
            for (int i = 0; i < blockedPeople; ++i) {
                const QString n = QString::number(i);
                RowCoding::insert(h, BlockRecord(QStringLiteral("b-") + n, 1, QStringLiteral("u-bench"),
                                                 QStringLiteral("u-") + n, QStringLiteral("Person ") + n,
                                                 QStringLiteral("p") + n + QStringLiteral("@example.org")));
            }
        });
        bench::settleEvents();
    }
    ~Session()
    {
        Controller::signOut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

Session& session()
{
    return bench::Held<Session>::get();
}

// A committed setting (its write not timed) posted to every observer.
void timeStoreChanges(benchmark::State& state, Session& s)
{
    bool on = false;
    for (auto _ : state) {
        state.PauseTiming();
        s.model->engine().settings().setSetting(QStringLiteral("notify_comments"), on ? "true" : "false");
        on = !on;
        state.ResumeTiming();
        bench::settleEvents();
    }
}

void AccountTabStoreChange(benchmark::State& state)
{
    Session& s = session();
    Controller::show(*s.model);
    app::SettingsTabs* window = Controller::current()->window();
    for (int i = 0; i < window->count(); ++i) {
        if (window->title(i) == QStringLiteral("Account")) {
            window->setSelectedIndex(i);
        }
    }
    bench::settleEvents();
    timeStoreChanges(state, s);
    Controller::signOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BareStoreChange(benchmark::State& state)
{
    timeStoreChanges(state, session());
}

BENCHMARK(AccountTabStoreChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BareStoreChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Account tab with 1,000 blocked people against no settings window",
                                      {{"a store change's post, shown against none open", "AccountTabStoreChange",
                                        "BareStoreChange"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    bench::Held<Session>::release();
    return result;
}
