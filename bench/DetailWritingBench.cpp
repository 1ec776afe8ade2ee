// One keystroke in the detail pane of a to-do with 200 comments, from the
// key to the painted pane: in the title, and in the comment field where
// each key also offers the list's people ("@b" typed, one letter added and
// taken back in turn). Each beside a bare text edit of the same size taking
// the same keys and painting. Every keystroke must fit a frame (16 ms):
// "slowest_ms" is the slowest.
//
//   build/release/bench/DetailWritingBench
#include "RatioReporter.h"
#include "bench/Held.h"
#include "bench/OfflineModel.h"

#include "app/detail/card/DetailTitleField.h"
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
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>

namespace {

using namespace tf;

// Sets both how many comments fill() writes and how many views the constructor waits for, so the
// two cannot drift apart.
constexpr int comments = 200;

// One window shared by the benchmarks, so its setup is paid once and stays outside the timings.
// Member order matters: members are destroyed in reverse, so the pane goes before the model it was
// built on, and the temporary directory goes last.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;
    QString task;
    std::unique_ptr<app::TaskDetailViewController> pane;
    QTextEdit bare;

    Window()
    {
        model = bench::offlineModel(dir);
        const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
        task = model->engine().tasks().createTask(list, QStringLiteral("Paint the fence"), {}).id;
        // Filled before the to-do is selected and the pane built, so the pane starts from a
        // complete store.
        fill(list);
        model->setSelectedTaskIDs({task});
        pane = std::make_unique<app::TaskDetailViewController>(*model);
        pane->resize(400, 760);
        pane->show();
        pane->activateWindow();
        bare.resize(400, 760);
        bare.show();
        bench::settleEvents();
        // The comments may take several turns of the event loop to be laid out. The loop has no
        // time limit: it ends only once the pane has arranged a view for each comment.
        while (pane->commentsStack()->arrangedViews().size() < std::size_t(comments)) {
            QCoreApplication::processEvents();
        }
        bench::settleEvents();
    }

    void fill(const QString& list)
    {
        // Three of the four names begin with B, so "@b" fits several people and "@bo" just one.
        // The name comes from the id: "u-bo" loses two characters and becomes "BO Reyes".
        const QStringList people = {QStringLiteral("u-bo"), QStringLiteral("u-bea"), QStringLiteral("u-ben"),
            QStringLiteral("u-cy")};
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-2);
        model->store().write([&](sql::Handle& h) {
            for (const QString& id : people) {
                RowCoding::insert(h, UserRecord(id, 1, std::nullopt, id.mid(2).toUpper() + QStringLiteral(" Reyes"),
                                         id + QStringLiteral("@example.org")));
                RowCoding::insert(h, MembershipRecord(QStringLiteral("m-") + id, 1, id, list, QStringLiteral("editor"),
                                         false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a0"),
                                         std::nullopt));
            }
            for (int i = 0; i < comments; ++i) {
                CommentRecord c;
                // Version 7 UUIDs begin with their timestamp, so ids made a minute apart sort in
                // the order of writing. The last is 199 minutes after the start two days ago, so
                // none lies in the future.
                c.id = UUIDv7::generate(start.addSecs(i * 60));
                c.revision = 1;
                c.taskID = task;
                c.listID = list;
                c.authorID = people[i % people.size()];
                c.text = QStringLiteral("Comment %1 about the fence and the paint it needs.").arg(i);
                RowCoding::insert(h, c);
            }
        });
    }

};

Window& window()
{
    return bench::Held<Window>::get();
}

// A letter, then Backspace, in turn, so the text stays the same length.
void press(QWidget* field, bool letter)
{
    const Qt::Key key = letter ? Qt::Key_O : Qt::Key_Backspace;
    const QString text = letter ? QStringLiteral("o") : QStringLiteral("\b");
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &down);
    QApplication::sendEvent(field, &up);
}

// Keys into `field` and paints `painted` at once, each timed whole.
void keystrokes(benchmark::State& state, QWidget* field, QWidget* painted)
{
    // Every call starts with the letter, so an odd number of iterations ends with one "o" more
    // than it began with.
    bool letter = true;
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        press(field, letter);
        // Delivers what the key queued, such as layout requests, so that this work counts towards
        // the keystroke and the paint shows its result. Timers do not run here.
        QCoreApplication::sendPostedEvents();
        // repaint() draws before it returns, where update() would leave the drawing to a later
        // turn, outside the measured time.
        painted->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        slowest = std::max(slowest, seconds);
        // The benchmarks are registered with UseManualTime, so this figure in seconds is what gets
        // reported, and each iteration has to set it.
        state.SetIterationTime(seconds);
        letter = !letter;
    }
    state.counters["slowest_ms"] = slowest * 1e3;
}

void TitleKey(benchmark::State& state)
{
    Window& w = window();
    w.pane->titleField()->setFocus();
    bench::settleEvents();
    keystrokes(state, w.pane->titleField(), w.pane.get());
}

void CommentKey(benchmark::State& state)
{
    Window& w = window();
    w.pane->commentField()->setFocus();
    // Set anew on each call, since the library may call this function repeatedly with different
    // iteration counts and the last run may have left "Ask @bo".
    w.pane->commentField()->setPlainText(QStringLiteral("Ask @b"));
    // setPlainText() leaves the cursor at the start, where the letter would land before "Ask"
    // instead of after "@b".
    w.pane->commentField()->moveCursor(QTextCursor::End);
    // Brings the offered people in line with the moved cursor before timing starts, so the first
    // key does not pay for it.
    w.pane->updateMentionBar();
    bench::settleEvents();
    keystrokes(state, w.pane->commentField(), w.pane.get());
}

void BareTextEditKey(benchmark::State& state)
{
    Window& w = window();
    // The bare edit is a window of its own, and the constructor activated the pane, so it must
    // become active before it can take focus.
    w.bare.activateWindow();
    w.bare.setFocus();
    w.bare.setPlainText(QStringLiteral("Ask @b"));
    w.bare.moveCursor(QTextCursor::End);
    bench::settleEvents();
    keystrokes(state, &w.bare, &w.bare);
}

BENCHMARK(TitleKey)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CommentKey)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareTextEditKey)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Has to come before QApplication is constructed, which is when Qt picks its platform. A value
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Keystrokes in a detail pane with 200 comments",
        {{"title key / bare text edit key", "TitleKey", "BareTextEditKey"},
            {"comment key / bare text edit key", "CommentKey", "BareTextEditKey"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    // Released while the QApplication still exists, as widgets must not outlive it; hence the
    // result is kept in a variable first.
    bench::Held<Window>::release();
    return result;
}
