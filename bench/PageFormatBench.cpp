// The format bar and the mark toggle on a long page, each against its
// anchors timed the same way (the work, what it sets off on the next
// turns, then a drawn frame):
// - a keystroke mid-page on a 5,000-line page while the bar is shown
//   (Shift+Right, which grows the selection, so that the bar reads its
//   marks again and moves), against the same keystroke with the bar off
//   (the page not focused) and in a plain QTextEdit holding the same text;
//   should stay within a 16.7 ms frame;
// - bold toggled over 1,000 selected lines, against
//   QTextCursor::mergeCharFormat over the same lines of a plain QTextEdit;
//   should stay within 100 ms.
//
//   build/release/bench/PageFormatBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageFormatBar.h"
#include "app/page/PageTextView.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"

#include "bench/LongPage.h"
#include "bench/OfflineModel.h"
#include "bench/Mean.h"
#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>
#include <functional>

namespace {

using tf::bench::Mean;
using tf::bench::settleEvents;

std::vector<tf::PageBlock> pageOf(int lines)
{
    std::vector<tf::PageBlock> blocks;
    for (int i = 0; i < lines; ++i)
        blocks.push_back(tf::PageBlock::textBlock(tf::bench::pageLine(i), std::nullopt, {}, QStringLiteral("b%1").arg(i)));
    return blocks;
}

// Milliseconds of `work`: done, settled, drawn.
double timed(QWidget& screen, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    settleEvents();
    (void)screen.grab();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double shiftRight(QWidget& view, QWidget& screen)
{
    return timed(screen, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&view, &press);
        QCoreApplication::sendEvent(&view, &release);
    });
}

// The same text in a plain text edit of the same width.
struct PlainEdit {
    QWidget window;
    QTextEdit* edit = new QTextEdit(&window);

    PlainEdit(int lines, int height)
    {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << tf::bench::pageLine(i);
        edit->setPlainText(text.join(QLatin1Char('\n')));
        window.resize(400, 720);
        edit->resize(400, height);
        window.show();
        settleEvents();
    }

    void select(int from, int to)
    {
        QTextCursor cursor(edit->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1200, atoi(argv[1])) : 5000;
    tf::bench::LongPage page(pageOf(lines));
    std::unique_ptr<tf::app::AppModel>& model = page.model;
    QWidget& window = page.window;
    tf::app::PageEditor* editor = page.editor;
    window.activateWindow();
    settleEvents();
    tf::app::PageTextView& view = *editor->textView();
    PlainEdit plain(lines, editor->height());
    const int middle = static_cast<int>(editor->storage().text().indexOf(tf::bench::pageLine(lines / 2)));
    const int runs = 20;

    Mean withBar, withoutBar, plainKey, toggle, merge;
    for (int run = 0; run < runs; ++run) {
        view.setFocus();
        view.setSelectedRange({middle + 5, 4});
        settleEvents();
        if (!editor->formatBar().isShown())
            std::fprintf(stderr, "the bar is not shown\n");
        withBar.add(shiftRight(view, window));

        view.clearFocus();
        view.setSelectedRange({middle + 5, 4});
        settleEvents();
        withoutBar.add(shiftRight(view, window));

        plain.select(middle + 5, middle + 9);
        plainKey.add(shiftRight(*plain.edit, plain.window));

        // A thousand lines from the middle on, bold on and off again.
        const int end = static_cast<int>(editor->storage().text().indexOf(tf::bench::pageLine(lines / 2 + 1000)));
        view.setFocus();
        view.setSelectedRange({middle, end - middle});
        editor->save();
        settleEvents();
        toggle.add(timed(window, [&] { editor->toggleMark(tf::PageMark::Name::bold); }));
        editor->toggleMark(tf::PageMark::Name::bold);
        editor->save();
        settleEvents();

        plain.select(middle, end);
        QTextCharFormat bold;
        bold.setFontWeight(run % 2 == 0 ? QFont::Bold : QFont::Normal);
        merge.add(timed(plain.window, [&] { plain.edit->textCursor().mergeCharFormat(bold); }));
    }
    delete editor;

    std::printf("lines                                    %d\n", lines);
    std::printf("keystroke, bar shown      %9.3f ms\n", withBar.value());
    std::printf("  same key, bar off       %9.3f ms   ratio %.2f\n", withoutBar.value(), withBar.value() / withoutBar.value());
    std::printf("  same key, plain QTextEdit %7.3f ms   ratio %.2f\n", plainKey.value(), withBar.value() / plainKey.value());
    std::printf("bold over 1,000 lines     %9.3f ms\n", toggle.value());
    std::printf("  mergeCharFormat, plain  %9.3f ms   ratio %.2f\n", merge.value(), toggle.value() / merge.value());
    settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
