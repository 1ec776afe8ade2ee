// The page's structural keys in the middle of a 5,000-line page against a
// plain keystroke in the same editor, each timed the same way: the key
// sent, what it sets off on the next turns, then a drawn frame. Return
// splits a line, a Backspace joins it again, a space completes a "- "
// shortcut, and a letter typed right after a divider is inserted on a line
// of its own. Each includes the key model's snapshot of the whole page and
// should stay within a 16.7 ms frame.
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
#include "bench/OfflineModel.h"
#include "bench/PerRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using tf::bench::Mean;
using tf::bench::settleEvents;

QString line(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

std::vector<tf::PageBlock> pageOf(int lines)
{
    std::vector<tf::PageBlock> blocks;
    for (int i = 0; i < lines; ++i) {
        blocks.push_back(tf::PageBlock::textBlock(line(i), std::nullopt, {}, QStringLiteral("b%1").arg(i)));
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
// on its own.
double saveNow(tf::app::PageEditor& editor)
{
    QElapsedTimer timer;
    timer.start();
    editor.save();
    settleEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The start of the line holding `needle`.
int lineStart(tf::app::PageEditor& editor, const QString& needle)
{
    return static_cast<int>(editor.storage().text().indexOf(needle));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(4, atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    std::unique_ptr<tf::app::AppModel> model = tf::bench::offlineModel(dir);
    const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
    const QString task = model->engine().tasks().createTask(list, QStringLiteral("Page"), {}).id;
    model->engine().pages().editPage(task, tf::PageText::edits({}, pageOf(lines)));

    QWidget window;
    window.resize(400, 720);
    window.show();
    auto* editor = new tf::app::PageEditor(*model, task, &window);
    editor->resize(400, editor->heightForWidth(400));
    editor->show();
    settleEvents();
    tf::app::PageTextView& view = *editor->textView();
    view.setFocus();
    const QString middle = line(lines / 4);
    const int runs = 20;

    Mean plain, returns, joins, shortcuts, guarded, saves;
    for (int run = 0; run < runs; ++run) {
        // A plain letter mid-line, the save it arms, and its backspace, untimed.
        view.setSelectedRange({lineStart(*editor, middle) + 4, 0});
        plain.add(key(view, window, Qt::Key_X, QStringLiteral("x")));
        saves.add(saveNow(*editor));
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
    std::printf("save of a key     %9.3f ms   ratio %.2f   (its own turn, 0.35 s after the key)\n", saves.value(),
        saves.value() / anchor);
    settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
