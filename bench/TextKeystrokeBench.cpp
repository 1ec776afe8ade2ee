// A 10,000-line page: opening it in a shown view (the text set, the first
// frame drawn) and one keystroke in its middle. A TextView over a
// TextStorage (with its undo manager and one block attribute per line)
// against a plain QTextEdit over a bare QTextDocument with the same text.
// Each keystroke run types a letter or deletes it again and draws the view,
// as a frame does; prints the times and the ratios. A frame is 16.7 ms; a
// page should open within 100 ms.
//
//   build/release/bench/TextKeystrokeBench [lines]
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "kit/text/TextView.h"

#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextEdit>

#include <cstdio>
#include <functional>

namespace {

using tf::bench::perRun;

QString line(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

// A letter on even runs, a backspace on odd ones, then a drawn frame.
std::function<void(int)> keystrokes(QTextEdit& view)
{
    return [&view](int run) {
        const bool letter = run % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
            letter ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        QCoreApplication::sendEvent(&view, &press);
        QCoreApplication::sendEvent(&view, &release);
        QCoreApplication::processEvents();
        (void)view.viewport()->grab();
    };
}

void placeInTheMiddle(QTextEdit& view, int lines)
{
    QTextCursor cursor(view.document()->findBlockByNumber(lines / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(cursor);
    view.setFocus();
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
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    tf::kit::AttributedText page;
    QString plain;
    for (int i = 0; i < lines; ++i) {
        const QString text = line(i) + (i + 1 < lines ? QStringLiteral("\n") : QString());
        page.append(text, {{QStringLiteral("tfPageBlock"), QStringLiteral("b%1").arg(i)}});
        plain += text;
    }

    // Each side opens the page once into a view already on screen, as the
    // editor does, and draws its first frame.
    tf::kit::TextStorage storage;
    tf::kit::UndoManager undo;
    storage.setUndoManager(&undo);
    tf::kit::TextView view(storage);
    view.resize(640, 720);
    view.show();
    QCoreApplication::processEvents();
    QElapsedTimer opening;
    opening.start();
    storage.setAttributedText(page);
    (void)view.viewport()->grab();
    const double storageOpen = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    placeInTheMiddle(view, lines);

    QTextEdit bare;
    bare.resize(640, 720);
    bare.show();
    QCoreApplication::processEvents();
    opening.restart();
    bare.document()->setPlainText(plain);
    (void)bare.viewport()->grab();
    const double bareOpen = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    placeInTheMiddle(bare, lines);
    QCoreApplication::processEvents();

    const double ours = perRun(keystrokes(view), 20);
    const double plainEdit = perRun(keystrokes(bare), 20);
    if (storage.length() != plain.size() && storage.length() != plain.size() + 1) {
        std::fprintf(stderr, "the page changed size: %d characters\n", storage.length());
        return 1;
    }

    std::printf("lines                        %d\n", lines);
    std::printf("open       TextView    %8.3f ms   QTextEdit     %8.3f ms   ratio %.2f\n", storageOpen, bareOpen,
        storageOpen / bareOpen);
    std::printf("keystroke  TextView    %8.3f ms   QTextEdit     %8.3f ms   ratio %.2f\n", ours, plainEdit,
        ours / plainEdit);
    return 0;
}
