// The page's structural keys in the middle of a 5,000-line page against a
// plain keystroke in the same editor, each timed the same way: the key
// sent, what it sets off on the next turns, then a drawn frame. Return
// splits a line, a Backspace joins it again, a space completes a "- "
// shortcut, and a letter typed right after a divider is inserted on a line
// of its own; the shortcut's first undo step is timed as a key. Each
// includes the key model's snapshot of the whole page and should stay
// within a 16.7 ms frame. The save a key arms is timed by the CPU time of
// the window's thread, beside the same figure of a plain keystroke: the
// documents are worked on beside the loop, and the thread should spend at
// most a frame on it.
//
//   build/release/bench/PageKeysBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"

#include "bench/Mean.h"
#include "bench/LoopStall.h"
#include "bench/LongPage.h"
#include "bench/OfflineModel.h"
#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <time.h>

#include <cstdio>

namespace {

using tf::bench::Mean;
using tf::bench::settleEvents;

std::vector<tf::PageBlock> pageOf(int lines)
{
    std::vector<tf::PageBlock> blocks;
    for (int i = 0; i < lines; ++i) {
        blocks.push_back(tf::PageBlock::textBlock(tf::bench::pageLine(i), std::nullopt, {}, QStringLiteral("b%1").arg(i)));
        if (i == lines / 2)
            blocks.push_back(tf::PageBlock::divider(QStringLiteral("d-middle")));
    }
    return blocks;
}

// Milliseconds of one key: sent, settled, drawn.
double key(QWidget& view, QWidget& screen, Qt::Key code, const QString& text = {})
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
    settleEvents();
    (void)screen.grab();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The save a key arms runs 0.35 s later, on its own turn: it is written
// before each timed key so that it never lands inside one, and timed once
// on its own, from the call until it has landed and the page is drawn
// from it: the window thread's CPU time in all, its longest slice between
// two turns of the loop, and the wall time while the rest runs beside it.
struct Save {
    double threadMs = 0;
    double sliceMs = 0;
    double wallMs = 0;
};

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Save saveNow(tf::app::PageEditor& editor)
{
    bool landed = !editor.hasUnsavedText();
    const QMetaObject::Connection done =
        QObject::connect(&editor, &tf::app::PageEditor::saveDidFinish, [&landed] { landed = true; });
    tf::bench::LoopStall stall;
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu = threadCpuNs();
    stall.start();
    editor.save();
    landed = landed || !editor.hasUnsavedText();
    while (!landed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settleEvents();
    stall.stop();
    QObject::disconnect(done);
    return {static_cast<double>(threadCpuNs() - cpu) / 1e6, stall.longestCpuSlice(),
        static_cast<double>(timer.nsecsElapsed()) / 1e6};
}

// The window thread's CPU time of one key, as the save is timed.
double keyCpu(QWidget& view, QWidget& screen, Qt::Key code, const QString& text)
{
    const qint64 cpu = threadCpuNs();
    key(view, screen, code, text);
    return static_cast<double>(threadCpuNs() - cpu) / 1e6;
}

// The start of the line holding `needle`.
int lineStart(tf::app::PageEditor& editor, const QString& needle)
{
    return static_cast<int>(editor.storage().text().indexOf(needle));
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(4, atoi(argv[1])) : 5000;
    tf::bench::LongPage page(pageOf(lines));
    std::unique_ptr<tf::app::AppModel>& model = page.model;
    QWidget& window = page.window;
    tf::app::PageEditor* editor = page.editor;
    settleEvents();
    tf::app::PageTextView& view = *editor->textView();
    view.setFocus();
    const QString middle = tf::bench::pageLine(lines / 4);
    const int runs = 20;

    Mean plain, plainCpu, returns, joins, shortcuts, guarded, undos, saveThread, saveSlice, saveWall;
    for (int run = 0; run < runs; ++run) {
        // A plain letter mid-line, the save it arms, and its backspace, untimed.
        view.setSelectedRange({lineStart(*editor, middle) + 4, 0});
        plain.add(key(view, window, Qt::Key_X, QStringLiteral("x")));
        const Save save = saveNow(*editor);
        saveThread.add(save.threadMs);
        saveSlice.add(save.sliceMs);
        saveWall.add(save.wallMs);
        key(view, window, Qt::Key_Backspace);
        saveNow(*editor);
        view.setSelectedRange({lineStart(*editor, middle) + 4, 0});
        plainCpu.add(keyCpu(view, window, Qt::Key_X, QStringLiteral("x")));
        key(view, window, Qt::Key_Backspace);

        // Return splits the line; Backspace at the new line's start joins it.
        view.setSelectedRange({lineStart(*editor, middle) + 4, 0});
        saveNow(*editor);
        returns.add(key(view, window, Qt::Key_Return));
        saveNow(*editor);
        joins.add(key(view, window, Qt::Key_Backspace));

        // "- " at the start of an empty line makes it a bullet; undone after.
        editor->undoManager().removeAllActions();
        view.setSelectedRange({lineStart(*editor, middle) + int(middle.size()), 0});
        key(view, window, Qt::Key_Return);
        key(view, window, Qt::Key_Minus, QStringLiteral("-"));
        saveNow(*editor);
        shortcuts.add(key(view, window, Qt::Key_Space, QStringLiteral(" ")));
        // Its first undo step takes the bullet back, drawn as a key is.
        QElapsedTimer undoing;
        undoing.start();
        editor->undoManager().undo();
        settleEvents();
        (void)window.grab();
        undos.add(static_cast<double>(undoing.nsecsElapsed()) / 1e6);
        while (editor->undoManager().canUndo())
            editor->undoManager().undo();
        settleEvents();

        // A letter right after the divider goes on a line of its own.
        view.setSelectedRange({static_cast<int>(editor->storage().text().indexOf(QChar::ObjectReplacementCharacter)) + 1, 0});
        saveNow(*editor);
        guarded.add(key(view, window, Qt::Key_Y, QStringLiteral("y")));
        editor->undoManager().undo();
        settleEvents();
    }
    delete editor;

    const double anchor = plain.value();
    std::printf("lines                              %d\n", lines);
    std::printf("plain keystroke   %9.3f ms\n", anchor);
    std::printf("return            %9.3f ms   ratio %.2f\n", returns.value(), returns.value() / anchor);
    std::printf("joining backspace %9.3f ms   ratio %.2f\n", joins.value(), joins.value() / anchor);
    std::printf("shortcut          %9.3f ms   ratio %.2f\n", shortcuts.value(), shortcuts.value() / anchor);
    std::printf("guarded insertion %9.3f ms   ratio %.2f\n", guarded.value(), guarded.value() / anchor);
    std::printf("undo of a shortcut%9.3f ms   ratio %.2f\n", undos.value(), undos.value() / anchor);
    std::printf("plain keystroke, window thread CPU %9.3f ms\n", plainCpu.value());
    std::printf("save of a key, window thread CPU   %9.3f ms   ratio %.2f   longest slice %.3f ms\n",
        saveThread.value(), saveThread.value() / plainCpu.value(), saveSlice.value());
    std::printf("save of a key, landed after        %9.3f ms   (wall; the documents beside the loop)\n",
        saveWall.value());
    settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
