// From a press of the capture hot key to the quick-capture card on screen,
// for an account of 1,000 lists: the action on the next turn, the capture,
// the card with its list pop-up filled, placed and shown. The budget is
// 100 ms. The anchor is a plain Qt window with a line edit and a combo box
// of the same 1,000 titles, shown on the next turn of the event loop.

#include "app/capture/GlobalHotKey.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/shell/AppModel.h"
#include "bench/RatioReporter.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/process/SmallBlocks.h"
#include "testing/capture/FakeCaptureSystem.h"
#include "testing/capture/FakeHotKeyGrabber.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tf;

constexpr int listCount = 1'000;
const QKeySequence chord(Qt::META | Qt::ALT | Qt::Key_W);

// Tests the condition before each turn, so one that already holds runs no events at all. The loop
// polls without sleeping and has no time limit: a condition that never comes true hangs the
// benchmark.
template <class F>
void spin(F done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One set-up shared by both benchmarks. `dir` stays the first member because the initialiser of
// `defaults` already asks it for a path.
struct Session {
    QTemporaryDir dir;
    QSettings defaults{dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<app::AppModel> model;
    testing::FakeHotKeyGrabber grabber;
    testing::FakeCaptureSystem capture;
    QStringList titles;

    Session()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        // The titles are kept in the order the lists are created, so that the anchor's combo box
        // is filled with the same 1,000 strings.
        for (int i = 0; i < listCount; ++i) {
            titles << QStringLiteral("List %1").arg(i);
            model->engine().tasks().createList(titles.back());
        }
        capture.front = testing::FakeCaptureSystem::application(QStringLiteral("org.example.Editor"));
        capture.selection = QStringLiteral("Words selected in another program");
        // The panel's shared desktop settings now point into this object, and the hot key's
        // callback below holds `this`, so the session must neither move nor end while either can
        // be used.
        app::QuickCapturePanel::desktop().capture = &capture;
        app::QuickCapturePanel::desktop().screenArea = [] { return std::optional(QRect(0, 0, 1440, 900)); };
        app::registerCaptureHotKey(defaults, &grabber, [this] { return model.get(); });
        spin([] { return true; });
    }
};

Session& session()
{
    // Built on first use, which falls inside a benchmark and so after main has made the
    // QApplication. It is never deleted, which keeps the pointers handed out by the constructor
    // valid to the end.
    static Session* s = new Session;
    return *s;
}

void HotKeyToCard(benchmark::State& state)
{
    Session& s = session();
    quint32 time = 0;
    for (auto _ : state) {
        s.grabber.press(chord, ++time);
        s.grabber.release(chord);
        // `current()` is tested for null first, as there may be no card yet. The time ends once
        // the card counts as visible, without waiting for a paint.
        spin([] { return app::QuickCapturePanel::current() && app::QuickCapturePanel::current()->isVisible(); });
        state.PauseTiming();
        app::QuickCapturePanel::current()->dismiss();
        // A plain processEvents call leaves deferred deletions waiting, so they are sent by hand
        // here, off the clock, and do not spill into a later iteration's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void PlainWindow(benchmark::State& state)
{
    const QStringList& titles = session().titles;
    for (auto _ : state) {
        std::unique_ptr<QWidget> window;
        // The zero timer builds the window on a later turn of the loop, as the hot key's action
        // does. Capturing by reference holds because the wait below stays within the iteration
        // until the window exists.
        QTimer::singleShot(0, [&] {
            window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            auto* layout = new QVBoxLayout(window.get());
            auto* field = new QLineEdit(window.get());
            field->setText(QStringLiteral("Words selected in another program"));
            auto* lists = new QComboBox(window.get());
            lists->addItems(titles);
            layout->addWidget(field);
            layout->addWidget(lists);
            window->setFixedWidth(520);
            window->show();
        });
        spin([&] { return window && window->isVisible(); });
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The unit changes only the printed table, since the reporter turns each time back into seconds
// before it compares.
BENCHMARK(HotKeyToCard)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    // The names must match the registered functions exactly, as a pair with no matching run is
    // left out without a message. A card at 60 ms beside a window at 20 ms would print 3.00x.
    tf::bench::RatioReporter reporter("hot key to card shown, 1,000 lists / a plain window with the same lists",
        {{"card", "HotKeyToCard", "PlainWindow"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
