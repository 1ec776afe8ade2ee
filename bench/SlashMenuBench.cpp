// The slash menu on a 5,000-line page: from the "/" typed on an empty line
// in the middle of the page until the menu is up and drawn, against the
// anchor of the same work done plainly: a "/" typed into a plain QTextEdit
// holding the same lines, then a plain QMenu of ten entries popped up under
// the caret on the next turn and drawn. Each side is timed the same way:
// the key sent, the turns it sets off, then a grab of the menu. The menu
// should be up within 100 ms of the "/".
//
//   build/release/bench/SlashMenuBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/page/SlashMenu.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"

#include "bench/Mean.h"
#include "bench/LongPage.h"
#include "bench/OfflineModel.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

using tf::bench::Mean;
using tf::bench::settleEvents;

QString line(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

// The lines with an empty one in the middle, where the "/" goes.
QStringList linesOf(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(line(i));
        if (i == count / 2)
            lines.append(QString());
    }
    return lines;
}

std::vector<tf::PageBlock> pageOf(const QStringList& lines)
{
    std::vector<tf::PageBlock> blocks;
    for (int i = 0; i < lines.size(); ++i)
        blocks.push_back(tf::PageBlock::textBlock(lines[i], std::nullopt, {}, QStringLiteral("b%1").arg(i)));
    return blocks;
}

void typeSlash(QWidget& view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
}

// A plain text view that pops a plain menu under a "/" on the next turn.
class PlainSlashEdit : public QTextEdit {
public:
    QMenu* menu = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        QTextEdit::keyPressEvent(event);
        if (event->text() != QStringLiteral("/"))
            return;
        QTimer::singleShot(0, this, [this] {
            delete menu;
            menu = new QMenu(this);
            for (const char* title : {"Subtask", "Link", "Photo", "File", "Heading", "Subheading", "Bulleted List",
                     "Numbered List", "Quote", "Divider"})
                menu->addAction(QString::fromLatin1(title));
            menu->popup(viewport()->mapToGlobal(cursorRect().bottomLeft() + QPoint(0, 4)));
        });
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
    const int count = argc > 1 ? std::max(4, atoi(argv[1])) : 5000;
    const QStringList lines = linesOf(count);
    const int emptyLine = count / 2 + 1;
    tf::bench::LongPage page(pageOf(lines));
    std::unique_ptr<tf::app::AppModel>& model = page.model;
    tf::app::PageEditor* editor = page.editor;
    settleEvents();
    tf::app::PageTextView& view = *editor->textView();
    view.setFocus();

    PlainSlashEdit plain;
    plain.resize(400, 720);
    plain.setPlainText(lines.join(QLatin1Char('\n')));
    plain.show();
    settleEvents();

    const int runs = 20;
    Mean ours, anchor;
    for (int run = 0; run < runs; ++run) {
        const int at = static_cast<int>(editor->storage().text().indexOf(QStringLiteral("\n\n"))) + 1;
        view.setSelectedRange({at, 0});
        editor->save();
        settleEvents();
        QElapsedTimer timer;
        timer.start();
        typeSlash(view);
        settleEvents();
        if (!editor->slashMenu() || !editor->slashMenu()->isVisible()) {
            std::fprintf(stderr, "the slash menu did not open\n");
            return 1;
        }
        (void)editor->slashMenu()->grab();
        ours.add(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        editor->slashMenu()->close();
        editor->undoManager().undo();
        settleEvents();

        QTextCursor cursor(plain.document()->findBlockByNumber(emptyLine));
        plain.setTextCursor(cursor);
        timer.restart();
        typeSlash(plain);
        settleEvents();
        if (!plain.menu || !plain.menu->isVisible()) {
            std::fprintf(stderr, "the plain menu did not open\n");
            return 1;
        }
        (void)plain.menu->grab();
        anchor.add(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        plain.menu->close();
        plain.undo();
        settleEvents();
    }
    delete editor;

    std::printf("lines                              %d\n", count);
    std::printf("plain QMenu from a QTextEdit %9.3f ms\n", anchor.value());
    std::printf("slash menu up after the \"/\" %9.3f ms   ratio %.2f   (target: within 100 ms)\n", ours.value(),
        ours.value() / anchor.value());
    settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
