// A paste of 5,000 lines of text onto a page against a plain QTextEdit
// pasting the same text from the same clipboard: the paste until its frame
// is drawn (the page's change tracking, restyle and heights included), then
// one keystroke in the middle of the pasted text with its drawn frame. The
// paste has 100 ms; a keystroke one frame, 16.7 ms.
//
//   build/release/bench/PagePasteBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"

#include "bench/LongPage.h"
#include "bench/Mean.h"
#include "bench/Keystrokes.h"
#include "bench/OfflineModel.h"
#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>
#include <functional>

namespace {

using tf::bench::keystrokes;
using tf::bench::perRun;
using tf::bench::settleEvents;

constexpr int pasteRuns = 5;

QString pastedText(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << tf::bench::pageLine(i);
    return text.join(QLatin1Char('\n'));
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void caretInTheMiddle(QTextEdit& view, int lines)
{
    QTextCursor cursor(view.document()->findBlockByNumber(lines / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(cursor);
    view.setFocus();
}

struct Measured {
    double paste = 0;
    double key = 0;
};

Measured timePlain(int lines)
{
    QTextEdit plain;
    plain.setAcceptRichText(false);
    plain.resize(400, 720);
    plain.show();
    settleEvents();
    tf::bench::Mean paste;
    for (int run = 0; run < pasteRuns; ++run) {
        plain.clear();
        settleEvents();
        plain.setFocus();
        paste.add(millisecondsOf([&] {
            plain.paste();
            settleEvents();
            (void)plain.grab();
        }));
    }
    caretInTheMiddle(plain, lines);
    settleEvents();
    return {paste.value(), perRun(keystrokes(plain, plain), 20)};
}

Measured timePage(int lines)
{
    Measured m;
    tf::bench::Mean paste;
    for (int run = 0; run < pasteRuns; ++run) {
        // A page with a line on it, the caret at its end as a click there
        // leaves it: an empty page takes a click in its end line instead.
        tf::bench::LongPage page({tf::PageBlock::textBlock(QStringLiteral("Notes"), std::nullopt, {},
            QStringLiteral("b-notes"))});
        settleEvents();
        tf::app::PageTextView& view = *page.editor->textView();
        page.editor->focusAtEnd();
        settleEvents();
        paste.add(millisecondsOf([&] {
            view.paste();
            settleEvents();
            (void)page.window.grab();
        }));
        if (page.editor->storage().length() < lines)
            std::fprintf(stderr, "the paste did not reach the page\n");
        if (run + 1 == pasteRuns) {
            caretInTheMiddle(view, lines);
            settleEvents();
            m.key = perRun(keystrokes(view, page.window), 20);
        }
        delete page.editor;
        settleEvents();
        tf::blockOn(page.model->shutdown());
    }
    m.paste = paste.value();
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(2, atoi(argv[1])) : 5000;
    QGuiApplication::clipboard()->setText(pastedText(lines));

    const Measured anchor = timePlain(lines);
    const Measured page = timePage(lines);

    std::printf("lines      %d\n", lines);
    std::printf("paste      page %9.3f ms   QTextEdit %9.3f ms   ratio %.2f\n", page.paste, anchor.paste,
        page.paste / anchor.paste);
    std::printf("keystroke  page %9.3f ms   QTextEdit %9.3f ms   ratio %.2f\n", page.key, anchor.key,
        page.key / anchor.key);
    return 0;
}
