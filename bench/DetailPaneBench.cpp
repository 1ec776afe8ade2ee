// The detail pane on to-dos with 200 comments each, from the model's signal
// to a laid-out pane: a store change that leaves the shown to-do as it was
// (the thread is kept), and a switch between two such to-dos (the thread is
// made anew, its first views at once and the rest over the next turns).
// Each beside the bare store reads the redraw makes, and the switch also
// beside 200 plain word-wrapped labels with the same texts made after those
// reads. The change and the switch's first turn (the signal and every event
// it posts, its layout and paint among them) must stay within a frame
// (16 ms), each of them: "slowest_ms" is the slowest. "SwitchWhole" is the
// switch until the last comment is placed.
//
//   build/release/bench/DetailPaneBench
#include "RatioReporter.h"
#include "bench/Held.h"
#include "bench/OfflineModel.h"

#include "app/detail/card/FlippedStackView.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace tf;

constexpr int comments = 200;

QString body(int i)
{
    static const QStringList lengths = {
        QStringLiteral("Done."),
        QStringLiteral("We **agreed** on `v2`, see https://example.org/notes for the rest."),
        QString(QStringLiteral("A longer comment that wraps over several lines of the pane. ")).repeated(4),
    };
    return lengths[i % lengths.size()];
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;
    QString first, second;
    std::unique_ptr<app::TaskDetailViewController> pane;

    Window()
    {
        model = bench::offlineModel(dir);
        const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
        first = model->engine().tasks().createTask(list, QStringLiteral("First"), {}).id;
        second = model->engine().tasks().createTask(list, QStringLiteral("Second"), {}).id;
        fill(list);
        model->setSelectedTaskIDs({first});
        pane = std::make_unique<app::TaskDetailViewController>(*model);
        pane->resize(400, 760);
        pane->show();
        bench::settleEvents();
    }

    void fill(const QString& list)
    {
        const QStringList authors = {QStringLiteral("u-bench"), QStringLiteral("u-bo"), QStringLiteral("u-cy")};
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-2);
        model->store().write([&](sql::Handle& h) {
            for (const QString& id : authors) {
                UserRecord user(id, 1, std::nullopt, id.mid(2).toUpper(), id + QStringLiteral("@example.org"));
                RowCoding::insert(h, user);
            }
            int n = 0;
            for (const QString& task : {first, second}) {
                for (int i = 0; i < comments; ++i, ++n) {
                    CommentRecord c;
                    c.id = UUIDv7::generate(start.addSecs(n * 60));
                    c.revision = 1;
                    c.taskID = task;
                    c.listID = list;
                    c.authorID = authors[i % authors.size()];
                    c.text = body(i);
                    RowCoding::insert(h, c);
                }
            }
        });
    }

    // What a redraw of the pane reads of the store for one to-do.
    void readsOf(const QString& taskID) const
    {
        const Store& store = model->store();
        const std::optional<TaskRecord> task = store.fetch<TaskRecord>(taskID);
        benchmark::DoNotOptimize(task);
        benchmark::DoNotOptimize(store.reminder(taskID));
        benchmark::DoNotOptimize(store.ownFile(*task));
        const std::vector<CommentRecord> thread = store.comments(taskID);
        QStringList authors;
        for (const CommentRecord& c : thread) {
            if (!authors.contains(c.authorID)) {
                authors.push_back(c.authorID);
            }
        }
        benchmark::DoNotOptimize(store.usersByID(authors));
        benchmark::DoNotOptimize(store.latestActivity(taskID));
    }
};

Window& window()
{
    return bench::Held<Window>::get();
}

// The slowest iteration, beside the mean: each must fit a frame, not only
// their average.
class Slowest {
public:
    // Seconds, for SetIterationTime.
    double note(qint64 nanoseconds)
    {
        const double seconds = double(nanoseconds) / 1e9;
        slowest_ = std::max(slowest_, seconds);
        return seconds;
    }
    void report(benchmark::State& state) const { state.counters["slowest_ms"] = slowest_ * 1e3; }

private:
    double slowest_ = 0;
};

// Lets the pane finish the thread it is making and drop the one it left.
void finish(Window& w)
{
    while (w.pane->commentsStack()->arrangedViews().size() < std::size_t(comments)) {
        QCoreApplication::processEvents();
    }
    bench::settleEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Another to-do's title, written as an edit would, and the one store-change
// post that follows it.
void renameOther(Window& w, int n)
{
    w.model->store().write([&](sql::Handle& h) {
        TaskRecord other = *Store::fetch<TaskRecord>(w.second, h);
        other.title = QStringLiteral("Second, take %1").arg(n);
        RowCoding::update(h, other);
    });
}

void UnrelatedChange(benchmark::State& state)
{
    Window& w = window();
    w.model->setSelectedTaskIDs({w.first});
    finish(w);
    int n = 0;
    bool posted = false;
    QElapsedTimer timer;
    w.model->setRedrawProbe([&](bool started) {
        if (started) {
            timer.start();
        } else {
            posted = true;
        }
    });
    Slowest slowest;
    for (auto _ : state) {
        renameOther(w, ++n);
        posted = false;
        while (!posted) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(w.pane->content()->height());
        state.SetIterationTime(slowest.note(timer.nsecsElapsed()));
    }
    slowest.report(state);
    w.model->setRedrawProbe({});
}

void UnrelatedChangeReads(benchmark::State& state)
{
    Window& w = window();
    for (auto _ : state) {
        w.readsOf(w.first);
    }
}

void Switch(benchmark::State& state)
{
    Window& w = window();
    bool toSecond = true;
    finish(w);
    Slowest slowest;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.model->setSelectedTaskIDs({toSecond ? w.second : w.first});
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(w.pane->content()->height());
        state.SetIterationTime(slowest.note(timer.nsecsElapsed()));
        toSecond = !toSecond;
        finish(w);
    }
    slowest.report(state);
}

// The same until the last comment view is made and placed.
void SwitchWhole(benchmark::State& state)
{
    Window& w = window();
    bool toSecond = true;
    finish(w);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.model->setSelectedTaskIDs({toSecond ? w.second : w.first});
        while (w.pane->commentsStack()->arrangedViews().size() < std::size_t(comments)) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(w.pane->content()->height());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        toSecond = !toSecond;
        finish(w);
    }
}

void SwitchReads(benchmark::State& state)
{
    Window& w = window();
    bool toSecond = true;
    for (auto _ : state) {
        w.readsOf(toSecond ? w.second : w.first);
        toSecond = !toSecond;
    }
}

void SwitchPlainLabels(benchmark::State& state)
{
    Window& w = window();
    const app::Palette& palette = w.model->palette();
    bool toSecond = true;
    for (auto _ : state) {
        w.readsOf(toSecond ? w.second : w.first);
        QWidget thread;
        auto* column = new QVBoxLayout(&thread);
        for (const CommentRecord& c : w.model->store().comments(toSecond ? w.second : w.first)) {
            auto* label = new QLabel(c.text, &thread);
            label->setWordWrap(true);
            label->setFont(palette.font(13.5, QFont::Normal));
            column->addWidget(label);
        }
        thread.resize(360, thread.heightForWidth(360));
        column->activate();
        benchmark::DoNotOptimize(thread.sizeHint());
        toSecond = !toSecond;
        state.PauseTiming();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(UnrelatedChange)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UnrelatedChangeReads)->Unit(benchmark::kMillisecond);
BENCHMARK(Switch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchWhole)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchReads)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchPlainLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Detail pane with 200 comments",
        {{"unrelated change / its reads", "UnrelatedChange", "UnrelatedChangeReads"},
            {"switch / its reads", "Switch", "SwitchReads"},
            {"switch / plain labels", "Switch", "SwitchPlainLabels"},
            {"whole thread / plain labels", "SwitchWhole", "SwitchPlainLabels"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    bench::Held<Window>::release();
    return result;
}
