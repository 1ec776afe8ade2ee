// A to-do's page in its editor against the kit's bare text view with the
// same text: one keystroke in the middle of a 5,000-line page (the change
// tracking, the restyle it sets off and the drawn frame), the refresh after
// a save and after a remote change of one line, and opening a page of
// 1,000 and of 5,000 lines (the editor made, rendered, styled and drawn),
// each open the median of a few on both sides. A frame is 16.7 ms; a page
// should open within 100 ms of the click.
//
//   build/release/bench/PageEditorBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "kit/text/TextView.h"

#include "bench/Keystrokes.h"
#include "bench/LandedSave.h"
#include "bench/OfflineModel.h"
#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using tf::bench::keystrokes;
using tf::bench::perRun;
using tf::bench::settleEvents;

QString line(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

std::vector<tf::PageBlock> pageOf(int lines, int changed = -1)
{
    std::vector<tf::PageBlock> blocks;
    for (int i = 0; i < lines; ++i)
        blocks.push_back(tf::PageBlock::textBlock(line(i) + (i == changed ? QStringLiteral(" Changed.") : QString()),
            std::nullopt, {}, QStringLiteral("b%1").arg(i)));
    return blocks;
}

tf::kit::AttributedText textOf(int lines)
{
    tf::kit::AttributedText page;
    for (int i = 0; i < lines; ++i)
        page.append(line(i) + (i + 1 < lines ? QStringLiteral("\n") : QString()),
            {{QStringLiteral("tfPageBlock"), QStringLiteral("b%1").arg(i)}, {QStringLiteral("tfPageKind"), QStringLiteral("text")}});
    return page;
}

void caretInTheMiddle(tf::kit::TextView& view, int lines)
{
    QTextCursor cursor(view.document()->findBlockByNumber(lines / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(cursor);
    view.setFocus();
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One open takes a few tens of milliseconds, which a busy machine easily
// doubles: the median of a few, taken alike on both sides.
constexpr int opens = 5;

double medianOf(const std::function<double()>& open)
{
    std::vector<double> times;
    for (int run = 0; run < opens; ++run)
        times.push_back(open());
    std::nth_element(times.begin(), times.begin() + opens / 2, times.end());
    return times[opens / 2];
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
    const int lines = argc > 1 ? std::max(2, atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    std::unique_ptr<tf::app::AppModel> model = tf::bench::offlineModel(dir);
    const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
    const auto pageTask = [&](int count) {
        const QString task = model->engine().tasks().createTask(list, QStringLiteral("Page"), {}).id;
        model->engine().pages().editPage(task, tf::PageText::edits({}, pageOf(count)));
        return task;
    };
    const QString small = pageTask(1000);
    const QString large = pageTask(lines);

    // The kit's bare view: the page's text loaded and a keystroke in it.
    tf::kit::TextStorage storage;
    tf::kit::UndoManager undo;
    storage.setUndoManager(&undo);
    tf::kit::TextView bare(storage);
    bare.resize(400, 720);
    bare.show();
    settleEvents();
    const tf::kit::AttributedText smallText = textOf(1000);
    const tf::kit::AttributedText largeText = textOf(lines);
    const auto bareOpen = [&](const tf::kit::AttributedText& text) {
        return medianOf([&] {
            storage.setAttributedText({});
            settleEvents();
            return millisecondsOf([&] {
                storage.setAttributedText(text);
                (void)bare.viewport()->grab();
            });
        });
    };
    const double bareSmall = bareOpen(smallText);
    const double bareLarge = bareOpen(largeText);
    caretInTheMiddle(bare, lines);
    settleEvents();
    const double bareKey = perRun(keystrokes(bare, bare), 20);

    // The editor: opened into a shown window, as the detail pane does.
    QWidget window;
    window.resize(400, 720);
    window.show();
    settleEvents();
    const auto openEditor = [&](const QString& task) {
        auto* editor = new tf::app::PageEditor(*model, task, &window);
        editor->resize(400, editor->heightForWidth(400));
        editor->show();
        (void)window.grab();
        return editor;
    };
    tf::app::PageEditor* editor = nullptr;
    const auto editorOpen = [&](const QString& task) {
        return medianOf([&] {
            delete editor;
            settleEvents();
            return millisecondsOf([&] { editor = openEditor(task); });
        });
    };
    const double openSmall = editorOpen(small);
    const double openLarge = editorOpen(large);
    tf::bench::settleDeferred();
    caretInTheMiddle(*editor->textView(), lines);
    settleEvents();
    const double key = perRun(keystrokes(*editor->textView(), window), 20);

    // The refresh a save ends with, and the one a remote change of one line
    // sets off, each against loading the same text into the bare view.
    tf::bench::saveLanded(*editor);
    const double afterSave = perRun([&](int) {
        editor->refresh();
        (void)window.grab();
    });
    // Another editor's change of one line, stored; only the refresh it sets
    // off is timed.
    double remoteTotal = 0;
    const int remoteRuns = 20;
    for (int run = 0; run < remoteRuns; ++run) {
        const std::vector<tf::PageBlock> now =
            model->store().read([&](tf::sql::Handle& h) { return tf::PageReads::blocks(large, h); });
        model->engine().pages().editPage(large, tf::PageText::edits(now, pageOf(lines, (run * 37) % lines)));
        remoteTotal += millisecondsOf([&] {
            editor->refresh();
            (void)window.grab();
        });
    }
    const double afterRemote = remoteTotal / remoteRuns;
    const double bareReload = perRun([&](int) {
        storage.setAttributedText(largeText);
        (void)bare.viewport()->grab();
    });
    delete editor;

    std::printf("lines                               %d\n", lines);
    std::printf("keystroke    editor %9.3f ms   bare view %9.3f ms   ratio %.2f\n", key, bareKey, key / bareKey);
    std::printf("refresh/save editor %9.3f ms   bare load %9.3f ms   ratio %.2f\n", afterSave, bareReload,
        afterSave / bareReload);
    std::printf("refresh/edit editor %9.3f ms   bare load %9.3f ms   ratio %.2f\n", afterRemote, bareReload,
        afterRemote / bareReload);
    std::printf("open 1000    editor %9.3f ms   bare load %9.3f ms   ratio %.2f\n", openSmall, bareSmall,
        openSmall / bareSmall);
    std::printf("open %-7d editor %9.3f ms   bare load %9.3f ms   ratio %.2f\n", lines, openLarge, bareLarge,
        openLarge / bareLarge);
    tf::bench::settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
