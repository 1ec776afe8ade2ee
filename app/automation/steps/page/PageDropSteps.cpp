/*
 * Carries out the script steps that drop things on the shown page, point at it, click it and add
 * subtasks. Each step looks its targets up afresh from the command context, checks its argument,
 * and then calls the editor or the model, hands a drag to PageDrop, or sends mouse events. Most
 * end silently when a target is missing; pagePointer records the skip instead, and it alone waits
 * for events halfway. bodies() ties the step names to these coroutines.
 */
#include "app/automation/steps/page/PageDropSteps.h"

#include "app/automation/Drain.h"
#include "app/automation/finders/PaneFinders.h"
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptEngineActions.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/SyntheticInput.h"
#include "app/automation/steps/detail/DetailShotSteps.h"
#include "app/automation/steps/page/PageStepTargets.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageDrop.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

namespace tf::app::PageDropSteps {

namespace {

using namespace PageStepTargets;

// A path that names no file (none, a folder) drops nothing: the page
// would keep a card whose upload can never start.
std::optional<QUrl> droppableFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    // Made absolute first, because a relative path would give a URL that depends on the working
    // directory.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

QCoro::Task<void> pageDrop(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    const std::optional<QUrl> file = droppableFile(argument);
    if (editor && file) {
        editor->insertFiles({*file}, std::nullopt);
    }
    // Makes the function a coroutine even though it never waits; without it the body would have to
    // build and return a task itself.
    co_return;
}

// What a drag of a file, or of an address, carries.
std::unique_ptr<QMimeData> dragOf(const QString& kind, const QString& value)
{
    // The result is never null. A file that cannot be dropped, or a malformed address, gives a
    // drag with no data, so the caller can dereference it unchecked.
    auto data = std::make_unique<QMimeData>();
    if (kind == QStringLiteral("file")) {
        if (const std::optional<QUrl> file = droppableFile(value)) {
            data->setUrls({*file});
        }
        return data;
    }
    // Any kind other than "file" is read as an address. Strict mode refuses malformed text where
    // the tolerant mode would try to mend it.
    const QUrl address(value, QUrl::StrictMode);
    if (address.isValid() && !address.isEmpty()) {
        data->setUrls({address});
        data->setText(value);
    }
    return data;
}

QCoro::Task<void> dropOnDetail(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    PageEditor* editor = editorOf(c);
    // The form is "kind|value", cut at the first bar, so the value may hold bars of its own.
    // "file|" loses its empty piece, leaves one, and the step does nothing.
    const QStringList pieces = splitOnce(argument, false);
    if (!editor || pieces.size() != 2) {
        co_return;
    }
    const std::unique_ptr<QMimeData> drag = dragOf(pieces[0], pieces[1]);
    PageDrop::drop(*drag, *editor, std::nullopt);
    // Looked up after the drop, so the record describes the pane as the drop left it. A width is
    // recorded even when the drag carried nothing.
    if (TaskDetailViewController* detail = detailOf(c)) {
        RunRecords::widths().append(DetailShotSteps::widthRecord(*detail));
    }
}

QCoro::Task<void> dropItemOnDetail(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    PageEditor* editor = editorOf(c);
    TaskListViewController* tasks = c.controller ? c.controller->tasks() : nullptr;
    if (!editor || !tasks) {
        co_return;
    }
    const QStringList titles = SnapshotScript::pieces(argument, QLatin1Char(','));
    // Titles are matched only against the rows the list reports as drawn. They pass through a set,
    // so naming a title twice adds nothing.
    const QStringList ids = PaneFinders::rowIDs(QSet<QString>(titles.begin(), titles.end()), tasks->drawnRows());
    if (ids.isEmpty()) {
        co_return;
    }
    QMimeData drag;
    // To-dos travel as encoded IDs under their own data type, not as URLs, and then take the same
    // PageDrop::drop as files and addresses.
    drag.setData(PageDrop::tasksType, PageDrop::encodeTaskIDs(ids));
    PageDrop::drop(drag, *editor, std::nullopt);
}

QCoro::Task<void> pageTap(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    if (!editor) {
        co_return;
    }
    // An argument that matches no item gives no key, and nothing is toggled.
    if (const std::optional<QString> key = editor->itemKey(argument)) {
        editor->toggleSubtask(*key);
    }
}

QString cursorName(Qt::CursorShape shape)
{
    switch (shape) {
    case Qt::ArrowCursor:
        return QStringLiteral("arrow");
    case Qt::IBeamCursor:
        return QStringLiteral("iBeam");
    default:
        return QStringLiteral("other");
    }
}

// What the pointer shows over `inWindow`: a cursor the program holds over
// everything, else that of the widget under it.
Qt::CursorShape cursorAt(QWidget& window, QPointF inWindow)
{
    if (const QCursor* held = QApplication::overrideCursor()) {
        return held->shape();
    }
    // childAt gives the innermost visible child, or null where the point lies on the bare window,
    // whose own cursor then counts.
    QWidget* under = window.childAt(inWindow.toPoint());
    return (under ? under : &window)->cursor().shape();
}

// Moves the pointer, no button held, to `point` of the page view's viewport.
void movePointer(PageTextView& view, QPointF point)
{
    QWidget* window = view.window();
    const QPointF scene = inWindow(view, point);
    // A mouse event carries the point in widget, window and screen coordinates. Without a native
    // window there is no screen mapping, so the window point serves for both.
    const QPointF global = window->windowHandle() ? window->windowHandle()->mapToGlobal(scene) : scene;
    QMouseEvent move(QEvent::MouseMove, point, scene, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent to the viewport, since a scroll area gets its mouse events there and `point` is in the
    // viewport's coordinates.
    QCoreApplication::sendEvent(view.viewport(), &move);
}

QCoro::Task<void> pagePointer(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    const QStringList pieces = SnapshotScript::pieces(argument);
    // With a wrong number of pieces the editor stays null, so a malformed argument ends in the
    // same recorded skip as a missing page or an unknown item.
    PageEditor* editor = pieces.size() == 2 ? editorOf(c) : nullptr;
    QMainWindow* window = windowOf(c);
    std::optional<QPointF> point;
    if (editor && window) {
        // "box|title" asks for the point of an item's box; any other first word asks for a point
        // on the line.
        point = pieces[0] == QStringLiteral("box") ? editor->titlePoint(pieces[1]) : editor->linePoint(pieces[1]);
    }
    if (!point) {
        ScriptCommands::recordSkipped(QStringLiteral("pagePointer"), argument);
        co_return;
    }
    // The page answers the pointer only while its window is active.
    window->raise();
    window->activateWindow();
    // Events run during the wait and may destroy the page, so the editor is held weakly and
    // checked again afterwards.
    QPointer<PageEditor> held(editor);
    co_await drain();
    if (!held) {
        co_return;
    }
    movePointer(*held->textView(), *point);
    // Read only after the move was sent, because handling the move is what can change the cursor.
    RunRecords::pointers().append(cursorName(cursorAt(*window, inWindow(*held->textView(), *point))));
}

// A sent click at a point of the page view's viewport.
void clickAt(const Context& c, const std::optional<QPointF>& point)
{
    // Takes an optional point so that callers can pass a failed lookup straight on; without a
    // point, page or window no click is sent.
    PageEditor* editor = editorOf(c);
    if (editor && point && windowOf(c)) {
        SyntheticInput::sendClick(windowOf(c), inWindow(*editor->textView(), *point));
    }
}

QCoro::Task<void> pageClick(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    const std::optional<QPointF> point = editor ? editor->titlePoint(argument) : std::nullopt;
    clickAt(commands.context(), point);
    co_return;
}

QCoro::Task<void> pageClickPicture(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    const std::optional<QPointF> point = editor ? editor->embedCenter(argument) : std::nullopt;
    clickAt(commands.context(), point);
    co_return;
}

QCoro::Task<void> pageSubtask(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* detail = detailOf(commands.context())) {
        detail->startSubtask();
    }
    co_return;
}

// A subtask the page has no line for: it shows among the leftovers.
QCoro::Task<void> unplacedSubtask(ScriptCommands& commands, QString argument)
{
    AppModel* model = commands.context().model;
    // The check guards front() below, as the first selected to-do becomes the parent. The subtask
    // goes through the model and leaves the page's text alone.
    if (!model || model->selectedTaskIDs().isEmpty()) {
        co_return;
    }
    model->perform(ScriptEngineActions::addSubtask(
        model->selectedTaskIDs().front(), argument, commands.context().clock->now()));
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("pageDrop"), &pageDrop},
        {QStringLiteral("dropOnDetail"), &dropOnDetail},
        {QStringLiteral("dropItemOnDetail"), &dropItemOnDetail},
        {QStringLiteral("pageTap"), &pageTap},
        {QStringLiteral("pagePointer"), &pagePointer},
        {QStringLiteral("pageClick"), &pageClick},
        {QStringLiteral("pageClickPicture"), &pageClickPicture},
        {QStringLiteral("pageSubtask"), &pageSubtask},
        {QStringLiteral("unplacedSubtask"), &unplacedSubtask},
    };
    return table;
}

} // namespace tf::app::PageDropSteps
