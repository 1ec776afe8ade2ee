// A drawn page against the kit's bare text view with the same characters:
// a 5,000-line page with 200 embeds (file tiles, link cards, dividers) and its decorations (bullets, numbers, quotes, subtask boxes,
// code runs). Timed the same way on both sides: one keystroke in the middle
// with what it sets off and the drawn frame, scrolling one screen per frame
// through the whole page, each frame drawn, and the refresh another
// device's change of one line sets off, drawn, against loading the same
// text into the bare view. A frame is 16.7 ms.
//
//   build/release/bench/PageDrawingBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "core/pages/PageText.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextAttachment.h"
#include "kit/text/TextStorage.h"
#include "kit/text/TextView.h"
#include "platform/async/Blocking.h"

#include "bench/LandedSave.h"
#include "bench/OfflineModel.h"
#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>

namespace {

using tf::PageBlock;
using tf::bench::perRun;
using tf::bench::settleEvents;

constexpr int embeds = 200;

QString words(int i)
{
    return QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i);
}

struct Page {
    std::vector<PageBlock> blocks;
    std::vector<tf::FileRecord> files;
    std::vector<tf::LinkRecord> links;
};

// Every 25th line an embed; the others cycle through plain, bullet, number,
// quote and code lines, with a subtask every 50th.
Page pageOf(int lines, const QString& task, const QString& list, const std::vector<QString>& subtasks)
{
    Page page;
    const int every = std::max(1, lines / embeds);
    std::size_t subtask = 0;
    for (int i = 0; i < lines; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        if (i % every == every - 1) {
            const int n = i / every;
            if (n % 4 == 0) {
                page.blocks.push_back(PageBlock::divider(id));
                continue;
            }
            if (n % 4 == 1) {
                tf::LinkRecord link;
                link.id = QStringLiteral("L-%1").arg(n);
                link.taskID = task;
                link.listID = list;
                // Cards that fetch nothing: a benchmark reaches no network.
                link.url = n % 8 == 1 ? QStringLiteral("mailto:bo%1@example.com").arg(n)
                                      : QStringLiteral("message:%3C%1@mail.example.com%3E").arg(n);
                page.links.push_back(link);
                page.blocks.push_back(PageBlock::child(PageBlock::Kind::link, link.id, id));
                continue;
            }
            tf::FileRecord file;
            file.id = QStringLiteral("F-%1").arg(n);
            file.taskID = task;
            file.listID = list;
            file.name = QStringLiteral("plan-%1.pdf").arg(n);
            file.contentType = QStringLiteral("application/pdf");
            file.byteSize = 1000 * n;
            file.state = QStringLiteral("uploading");
            page.files.push_back(file);
            page.blocks.push_back(PageBlock::child(PageBlock::Kind::file, file.id, id));
            continue;
        }
        if (i % 50 == 10 && subtask < subtasks.size()) {
            page.blocks.push_back(PageBlock::child(PageBlock::Kind::subtask, subtasks[subtask++], id));
            continue;
        }
        const int kind = i % 5;
        const std::optional<PageBlock::Style> style = kind == 1 ? std::optional(PageBlock::Style::bullet)
            : kind == 2                                         ? std::optional(PageBlock::Style::number)
            : kind == 3                                         ? std::optional(PageBlock::Style::quote)
                                                                : std::nullopt;
        std::vector<tf::PageMark> marks;
        if (kind == 4)
            marks.push_back(tf::PageMark(tf::PageMark::Name::code, 5, 12));
        page.blocks.push_back(PageBlock::textBlock(words(i), style, marks, id));
    }
    return page;
}

// The blocks with the `n`th text line changed, as another device changes
// one line.
std::vector<PageBlock> withChangedLine(std::vector<PageBlock> blocks, int n)
{
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].kind == PageBlock::Kind::text)
            texts.push_back(i);
    }
    PageBlock& block = blocks[texts[std::size_t(n) % texts.size()]];
    block = PageBlock::textBlock(block.text.value_or(QString()) + QStringLiteral(" Changed."), block.style,
        block.marks.value_or(std::vector<tf::PageMark>()), block.id);
    return blocks;
}

// The same characters for the bare view: each embed a plain attachment of
// the card's height, the text lines as they are.
tf::kit::AttributedText bareTextOf(const Page& page)
{
    tf::kit::AttributedText text;
    for (std::size_t i = 0; i < page.blocks.size(); ++i) {
        const PageBlock& block = page.blocks[i];
        if (block.kind == PageBlock::Kind::text) {
            text.append(block.text.value_or(QString()));
        } else {
            const double height = block.kind == PageBlock::Kind::divider ? 25 : 222;
            text.append(tf::kit::AttributedText::attachment(
                std::make_shared<tf::kit::TextAttachment>(QStringLiteral("card"), std::map<QString, QVariant>{},
                    QSizeF(380, height))));
        }
        if (i + 1 < page.blocks.size())
            text.append(QStringLiteral("\n"));
    }
    return text;
}

std::function<void(int)> keystrokes(QWidget& target, QWidget& screen)
{
    return [&target, &screen](int run) {
        const bool letter = run % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
            letter ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        QCoreApplication::sendEvent(&target, &press);
        QCoreApplication::sendEvent(&target, &release);
        settleEvents();
        (void)screen.grab();
    };
}

void caretInTheMiddle(tf::kit::TextView& view)
{
    QTextCursor cursor(view.document()->findBlockByNumber(view.document()->blockCount() / 2 + 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(cursor);
    view.setFocus();
}

// One screen further per frame, wrapping at the end; the frame drawn.
std::function<void(int)> scrolling(QScrollBar& bar, QWidget& screen, int step)
{
    return [&bar, &screen, step](int) {
        bar.setValue(bar.value() + step > bar.maximum() ? 0 : bar.value() + step);
        (void)screen.grab();
    };
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(embeds * 2, atoi(argv[1])) : 5000;
    const int screenHeight = 720;
    QTemporaryDir dir;
    std::unique_ptr<tf::app::AppModel> model = tf::bench::offlineModel(dir);
    const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
    const QString task = model->engine().tasks().createTask(list, QStringLiteral("Page"), {}).id;
    std::vector<QString> subtasks;
    for (int i = 0; i < lines / 50; ++i)
        subtasks.push_back(model->engine()
                               .subtasks()
                               .addSubtask(task, QStringLiteral("Step %1").arg(i), i % 2 == 0, tf::Placement::bottom(),
                                   QStringLiteral("s-%1").arg(i))
                               .id);
    const Page page = pageOf(lines, task, list, subtasks);
    model->store().write([&](tf::sql::Handle& h) {
        for (const tf::FileRecord& file : page.files)
            tf::RowCoding::insert(h, file);
        for (const tf::LinkRecord& link : page.links)
            tf::RowCoding::insert(h, link);
    });
    model->engine().pages().editPage(task, tf::PageText::edits({}, page.blocks));

    // The bare view: its own scroll bar, the text and a keystroke in it.
    tf::kit::TextStorage storage;
    tf::kit::UndoManager undo;
    storage.setUndoManager(&undo);
    tf::kit::TextView bare(storage);
    bare.resize(400, screenHeight);
    bare.show();
    storage.setAttributedText(bareTextOf(page));
    settleEvents();
    caretInTheMiddle(bare);
    settleEvents();
    const double bareKey = perRun(keystrokes(bare, bare), 20);
    const double bareScroll = perRun(scrolling(*bare.verticalScrollBar(), bare, screenHeight), 20);

    // The editor in a scrolled pane, as the detail pane holds it.
    QScrollArea pane;
    pane.resize(400, screenHeight);
    pane.setWidgetResizable(false);
    auto* editor = new tf::app::PageEditor(*model, task);
    editor->resize(400 - pane.verticalScrollBar()->sizeHint().width(), 100);
    pane.setWidget(editor);
    pane.show();
    settleEvents();
    editor->resize(editor->width(), editor->heightForWidth(editor->width()));
    QObject::connect(editor, &tf::app::PageEditor::heightDidChange, editor,
        [editor] { editor->resize(editor->width(), editor->heightForWidth(editor->width())); });
    tf::bench::settleDeferred();
    caretInTheMiddle(*editor->textView());
    settleEvents();
    const double key = perRun(keystrokes(*editor->textView(), pane), 20);
    const double scroll = perRun(scrolling(*pane.verticalScrollBar(), pane, screenHeight), 20);

    // Another device's change of one line, stored; only the refresh it sets
    // off and the drawn frame are timed, with the caret in the middle.
    tf::bench::saveLanded(*editor);
    caretInTheMiddle(*editor->textView());
    settleEvents();
    double remoteTotal = 0;
    const int remoteRuns = 20;
    for (int run = 0; run < remoteRuns; ++run) {
        const std::vector<PageBlock> now =
            model->store().read([&](tf::sql::Handle& h) { return tf::PageReads::blocks(task, h); });
        model->engine().pages().editPage(task, tf::PageText::edits(now, withChangedLine(page.blocks, run * 37)));
        QElapsedTimer timer;
        timer.start();
        editor->refresh();
        (void)pane.grab();
        remoteTotal += double(timer.nsecsElapsed()) / 1e6;
    }
    const double remote = remoteTotal / remoteRuns;
    const tf::kit::AttributedText bareText = bareTextOf(page);
    const double bareLoad = perRun([&](int) {
        storage.setAttributedText(bareText);
        (void)bare.grab();
    });

    std::printf("lines %d, embeds %zu\n", lines, page.files.size() + page.links.size()
            + std::size_t(std::count_if(page.blocks.begin(), page.blocks.end(),
                [](const PageBlock& b) { return b.kind == PageBlock::Kind::divider; })));
    std::printf("keystroke drawn  page %9.3f ms   bare view %9.3f ms   ratio %.2f\n", key, bareKey, key / bareKey);
    std::printf("scroll a screen  page %9.3f ms   bare view %9.3f ms   ratio %.2f\n", scroll, bareScroll,
        scroll / bareScroll);
    std::printf("refresh/edit     page %9.3f ms   bare load %9.3f ms   ratio %.2f\n", remote, bareLoad,
        remote / bareLoad);
    delete editor;
    settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
