// The pointer over a long page against the kit's bare text view with the
// same characters: a 5,000-line page with 200 embeds and a subtask every
// 50th line, in a scrolled pane as the detail pane holds it. Timed the same
// way on both sides, each step with its drawn frame: a pointer move (the
// page's hover and cursor; the bare view's own), a drag step (the page's
// drop line; the bare view's text selection), a frame of the tick motion
// (the page redrawn; the bare view redrawn), and a click on a subtask's box
// until its tick is drawn (the bare view: a click placing the caret). A
// frame is 16.7 ms; the click has 100 ms.
//
//   build/release/bench/PagePointerBench [lines]
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "core/pages/PageText.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextAttachment.h"
#include "kit/text/TextStorage.h"
#include "kit/text/TextView.h"
#include "platform/async/Blocking.h"

#include "bench/OfflineModel.h"
#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using tf::PageBlock;
using tf::bench::perRun;
using tf::bench::settleEvents;

constexpr int embeds = 200;

struct Page {
    std::vector<PageBlock> blocks;
    std::vector<tf::LinkRecord> links;
};

// Every 25th line an embed (dividers and link cards that fetch nothing),
// every 50th a subtask, the others plain text.
Page pageOf(int lines, const QString& task, const QString& list, const std::vector<QString>& subtasks)
{
    Page page;
    const int every = std::max(1, lines / embeds);
    std::size_t subtask = 0;
    for (int i = 0; i < lines; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        if (i % every == every - 1) {
            const int n = i / every;
            if (n % 2 == 0) {
                page.blocks.push_back(PageBlock::divider(id));
                continue;
            }
            tf::LinkRecord link;
            link.id = QStringLiteral("L-%1").arg(n);
            link.taskID = task;
            link.listID = list;
            link.url = QStringLiteral("mailto:bo%1@example.com").arg(n);
            page.links.push_back(link);
            page.blocks.push_back(PageBlock::child(PageBlock::Kind::link, link.id, id));
            continue;
        }
        if (i % 50 == 10 && subtask < subtasks.size()) {
            page.blocks.push_back(PageBlock::child(PageBlock::Kind::subtask, subtasks[subtask++], id));
            continue;
        }
        page.blocks.push_back(PageBlock::textBlock(
            QStringLiteral("Line %1 of the page, with a few words of ordinary length.").arg(i), std::nullopt, {}, id));
    }
    return page;
}

tf::kit::AttributedText bareTextOf(const Page& page)
{
    tf::kit::AttributedText text;
    for (std::size_t i = 0; i < page.blocks.size(); ++i) {
        const PageBlock& block = page.blocks[i];
        if (block.kind == PageBlock::Kind::text)
            text.append(block.text.value_or(QString()));
        else if (block.kind == PageBlock::Kind::subtask)
            text.append(QStringLiteral("A subtask of the page"));
        else
            text.append(tf::kit::AttributedText::attachment(std::make_shared<tf::kit::TextAttachment>(
                QStringLiteral("card"), std::map<QString, QVariant>{}, QSizeF(380, block.kind == PageBlock::Kind::divider ? 25 : 38))));
        if (i + 1 < page.blocks.size())
            text.append(QStringLiteral("\n"));
    }
    return text;
}

void send(QWidget& viewport, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const QPointF inWindow = viewport.mapTo(viewport.window(), at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, inWindow, viewport.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&viewport, &event);
}

// Back and forth over `span` pixels down from `top`, the frame drawn.
std::function<void(int)> pointerMoves(QWidget& viewport, QWidget& screen, double top, double span, bool pressed)
{
    return [&viewport, &screen, top, span, pressed](int run) {
        const double y = top + std::abs((run * 7) % int(2 * span) - span);
        send(viewport, QEvent::MouseMove, {60.0 + run % 5, y}, pressed ? Qt::LeftButton : Qt::NoButton);
        settleEvents();
        (void)screen.grab();
    };
}

struct Measured {
    double move = 0;
    double drag = 0;
    double frame = 0;
    double click = 0;
};

Measured timeBare(tf::kit::TextView& bare, double top)
{
    Measured m;
    QWidget& viewport = *bare.viewport();
    m.move = perRun(pointerMoves(viewport, bare, top, 300, false), 50);
    send(viewport, QEvent::MouseButtonPress, {60, top}, Qt::LeftButton);
    m.drag = perRun(pointerMoves(viewport, bare, top, 300, true), 50);
    send(viewport, QEvent::MouseButtonRelease, {60, top}, Qt::NoButton);
    m.frame = perRun(
        [&bare](int) {
            bare.viewport()->update();
            settleEvents();
            (void)bare.grab();
        },
        50);
    m.click = perRun(
        [&viewport, &bare, top](int run) {
            const QPointF at(20.0 + run % 3, top + 40);
            send(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
            send(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
            settleEvents();
            (void)bare.grab();
        },
        20);
    return m;
}

struct Subtask {
    QRectF line;
    QString key;
};

// The subtask line nearest the middle of the page, in the page view.
Subtask middleSubtask(tf::app::PageEditor& editor)
{
    const std::vector<tf::app::PageEditor::Paragraph> lines = editor.paragraphs();
    for (std::size_t i = lines.size() / 2; i < lines.size(); ++i)
        if (!lines[i].attachment && lines[i].info && lines[i].info->kind == PageBlock::Kind::subtask && lines[i].info->ref)
            return {editor.textView()->characterRect(lines[i].range.location),
                QStringLiteral("subtask:") + lines[i].info->ref->toLower()};
    return {};
}

Measured timePage(tf::app::PageEditor& editor, QScrollArea& pane)
{
    Measured m;
    const Subtask middle = middleSubtask(editor);
    const QRectF subtask = middle.line;
    pane.verticalScrollBar()->setValue(int(subtask.top()) - 200);
    settleEvents();
    QWidget& viewport = *editor.textView()->viewport();
    m.move = perRun(pointerMoves(viewport, pane, subtask.top() - 150, 300, false), 50);

    const QPointF box(tf::app::PageTextView::insetX + 12, subtask.center().y());
    send(viewport, QEvent::MouseButtonPress, box, Qt::LeftButton);
    send(viewport, QEvent::MouseMove, box + QPointF(0, 10), Qt::LeftButton);
    m.drag = perRun(pointerMoves(viewport, pane, subtask.top() - 150, 300, true), 50);
    // A drag that ended early would time nothing of its own.
    if (!editor.isDraggingBlock() || !editor.dropLineWidget() || !editor.dropLineWidget()->isVisible())
        std::fprintf(stderr, "the drag ended before its steps were timed\n");
    // Let go where the drag began: the block stays, nothing is written.
    editor.cancelBlockDrag();
    send(viewport, QEvent::MouseButtonRelease, box, Qt::NoButton);
    settleEvents();

    const QString key = middle.key;
    m.frame = perRun(
        [&editor, &pane, key](int run) {
            if (run % 16 == 0)
                editor.startCheckMotion(key);
            editor.textView()->viewport()->update();
            settleEvents();
            (void)pane.grab();
        },
        50);

    m.click = perRun(
        [&viewport, &pane, box](int) {
            send(viewport, QEvent::MouseButtonPress, box, Qt::LeftButton);
            send(viewport, QEvent::MouseButtonRelease, box, Qt::NoButton);
            // The tick is written through the engine, then drawn.
            settleEvents();
            (void)pane.grab();
        },
        20);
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
                               .addSubtask(task, QStringLiteral("Step %1").arg(i), false, tf::Placement::bottom(),
                                   QStringLiteral("s-%1").arg(i))
                               .id);
    const Page page = pageOf(lines, task, list, subtasks);
    model->store().write([&](tf::sql::Handle& h) {
        for (const tf::LinkRecord& link : page.links)
            tf::RowCoding::insert(h, link);
    });
    model->engine().pages().editPage(task, tf::PageText::edits({}, page.blocks));

    tf::kit::TextStorage storage;
    tf::kit::UndoManager undo;
    storage.setUndoManager(&undo);
    tf::kit::TextView bare(storage);
    bare.viewport()->setMouseTracking(true);
    bare.resize(400, screenHeight);
    bare.show();
    bare.activateWindow();
    storage.setAttributedText(bareTextOf(page));
    settleEvents();
    bare.verticalScrollBar()->setValue(bare.verticalScrollBar()->maximum() / 2);
    settleEvents();
    const Measured anchor = timeBare(bare, 200);
    bare.hide();

    QScrollArea pane;
    pane.resize(400, screenHeight);
    pane.setWidgetResizable(false);
    auto* editor = new tf::app::PageEditor(*model, task);
    editor->resize(400 - pane.verticalScrollBar()->sizeHint().width(), 100);
    pane.setWidget(editor);
    pane.show();
    pane.activateWindow();
    settleEvents();
    editor->resize(editor->width(), editor->heightForWidth(editor->width()));
    QObject::connect(editor, &tf::app::PageEditor::heightDidChange, editor,
        [editor] { editor->resize(editor->width(), editor->heightForWidth(editor->width())); });
    settleEvents();
    const Measured measured = timePage(*editor, pane);

    std::printf("lines %d, embeds %d\n", lines, embeds);
    const auto row = [](const char* what, double page, double bareView) {
        std::printf("%-18s page %9.3f ms   bare view %9.3f ms   ratio %.2f\n", what, page, bareView, page / bareView);
    };
    row("pointer move", measured.move, anchor.move);
    row("drag step", measured.drag, anchor.drag);
    row("check motion frame", measured.frame, anchor.frame);
    row("click to tick", measured.click, anchor.click);
    delete editor;
    settleEvents();
    tf::blockOn(model->shutdown());
    return 0;
}
