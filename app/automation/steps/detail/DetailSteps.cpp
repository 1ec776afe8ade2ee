/*
 * Plays a person's work in the detail pane from script steps. A step finds the pane through
 * detailOf(), takes the focus with focus() or asks for it with focusedText(), and then sends
 * synthetic input or calls the pane's own handlers. Steps that look at menus leave their titles in
 * RunRecords. menu() stays out of the bodies() table, since it takes a context and ready-split
 * pieces, and it is the one that records a skip when it finds nothing.
 */
#include "app/automation/steps/detail/DetailSteps.h"

#include "app/automation/finders/CommentFinders.h"
#include "app/automation/RunRecords.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/SyntheticInput.h"
#include "app/automation/steps/StepMenus.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/FadeView.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/shell/AppModel.h"
#include "app/views/Motion.h"
#include "app/window/MainWindowController.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

#include <memory>

namespace tf::app::DetailSteps {

namespace {

using Context = ScriptCommands::Context;
using kit::FieldCommand;

TaskDetailViewController* detailOf(const Context& c)
{
    return c.controller ? c.controller->detail() : nullptr;
}

// The text widget with the pane's window's focus, if the focus is in one.
QWidget* focusedText(const TaskDetailViewController& pane)
{
    // This is the window's own focus widget, not the application's, so the answer holds even while
    // the window is not the active one.
    QWidget* focus = pane.window()->focusWidget();
    const bool text = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus)
        || qobject_cast<QPlainTextEdit*>(focus);
    return text ? focus : nullptr;
}

// Gives `field` the focus; the field when it has it then. A field the
// focus cannot reach (a closed pane) takes no typing, and nor does another
// text that kept the focus.
QTextEdit* focus(QTextEdit* field)
{
    // Activation is only a request that the window system may turn down. The result therefore
    // rests on the window's focus widget, which setFocus() can change without the window being
    // active.
    field->window()->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    return field->window()->focusWidget() == field ? field : nullptr;
}

// Each grapheme one commit at the field's cursor, with no turn of the
// event loop between them.
void typeInto(QWidget* field, const QString& text)
{
    // A commit can run handlers that delete the field. The QPointer turns null then, and the
    // remaining graphemes are dropped.
    const QPointer<QWidget> target(field);
    for (const QString& character : SyntheticInput::graphemes(text)) {
        if (target) {
            SyntheticInput::commitText(target, character);
        }
    }
}

// The key a person presses for a command, so that the field's own command
// hook sees it first and an unhandled one gets the field's own editing.
void pressCommand(QWidget* field, FieldCommand command)
{
    int key = Qt::Key_Return;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = QStringLiteral("\r");
    // The values above are those of a plain Return, so insertNewline changes nothing. The other
    // two line breaks differ from it only by Shift or Alt, while Escape and Tab replace both the
    // key and its text.
    switch (command) {
    case FieldCommand::insertNewline: break;
    case FieldCommand::insertLineBreak: modifiers = Qt::ShiftModifier; break;
    case FieldCommand::insertNewlineIgnoringFieldEditor: modifiers = Qt::AltModifier; break;
    case FieldCommand::cancelOperation:
        key = Qt::Key_Escape;
        text = QString(QChar(0x1b));
        break;
    case FieldCommand::insertTab:
        key = Qt::Key_Tab;
        text = QStringLiteral("\t");
        break;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent() delivers at once, so the event can live on the stack, and the field has dealt
    // with the key when this returns. No key release follows.
    QCoreApplication::sendEvent(field, &press);
}

QCoro::Task<void> focusTitle(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* pane = detailOf(commands.context())) {
        focus(pane->titleField());
    }
    co_return;
}

QCoro::Task<void> keysTitle(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (!pane) {
        co_return;
    }
    if (QTextEdit* field = focus(pane->titleField())) {
        // With everything selected, the first grapheme typed replaces the old title: "Rye" over
        // "Bread" leaves "Rye".
        field->selectAll();
        typeInto(field, argument);
    }
}

QCoro::Task<void> typeTitle(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (!pane) {
        co_return;
    }
    if (QTextEdit* field = focus(pane->titleField())) {
        // Typing goes on after the present text: " bread" after "Rye" gives "Rye bread".
        field->moveCursor(QTextCursor::End);
        typeInto(field, argument);
    }
}

QCoro::Task<void> lineBreakTitle(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    // Unlike keysTitle and typeTitle, this does not move the focus. The key goes to whichever text
    // in the pane's window has it, which can be the comment field after a keysComment step.
    if (QWidget* field = pane ? focusedText(*pane) : nullptr) {
        pressCommand(field, FieldCommand::insertNewlineIgnoringFieldEditor);
    }
    co_return;
}

QCoro::Task<void> keyTitle(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (QWidget* field = pane ? focusedText(*pane) : nullptr) {
        // Only "esc" means Escape; every other argument, such as "x", presses Return.
        pressCommand(field,
            argument == QStringLiteral("esc") ? FieldCommand::cancelOperation : FieldCommand::insertNewline);
    }
    co_return;
}

// A script's "\n" (a backslash and an n) is a line break.
QStringList commentLines(const QString& argument)
{
    // An argument without a break gives one piece, so callers have at least one line to work on.
    return argument.split(QStringLiteral("\\n"));
}

QCoro::Task<void> comment(ScriptCommands& commands, QString argument)
{
    if (TaskDetailViewController* pane = detailOf(commands.context())) {
        // The text goes in whole, without the focus and without commentLines(), so a backslash and
        // an n stay as they are here.
        pane->commentField()->setPlainText(argument);
        pane->addComment();
    }
    co_return;
}

QCoro::Task<void> typeComment(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (!pane) {
        co_return;
    }
    QTextEdit* field = pane->commentField();
    {
        // The pane hears of the change once, with the caret after the text.
        const QSignalBlocker quiet(field);
        field->setPlainText(commentLines(argument).join(QLatin1Char('\n')));
        field->moveCursor(QTextCursor::End);
    }
    // The blocker kept the field's own signals back, so the pane is told by hand. This comes after
    // the block's scope has ended, so that whatever the pane does to the field in answer is
    // signalled as usual.
    pane->commentTextChanged();
}

QCoro::Task<void> keysComment(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (!pane) {
        co_return;
    }
    QTextEdit* field = focus(pane->commentField());
    if (!field) {
        co_return;
    }
    const QStringList lines = commentLines(argument);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // The break goes to the pane's handler as a command and precedes each line but the
            // first: three pieces give line, break, line, break, line, with no break at either
            // end.
            pane->handleCommentCommand(FieldCommand::insertNewlineIgnoringFieldEditor);
        }
        typeInto(field, lines[i]);
    }
}

QCoro::Task<void> tabComment(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    // Any focused text in the pane's window will do for this test; the command itself goes to the
    // pane's comment handler, not to the focused widget.
    if (pane && focusedText(*pane)) {
        pane->handleCommentCommand(FieldCommand::insertTab);
    }
    co_return;
}

QCoro::Task<void> escComment(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (pane && focusedText(*pane)) {
        pane->handleCommentCommand(FieldCommand::cancelOperation);
    }
    co_return;
}

QCoro::Task<void> focusComment(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* pane = detailOf(commands.context())) {
        focus(pane->commentField());
    }
    co_return;
}

QCoro::Task<void> clickBubble(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* pane = detailOf(commands.context())) {
        // No mouse event is sent; this calls the pane's scrolling directly.
        pane->scrollToComments();
    }
    co_return;
}

std::vector<detail::CommentView*> commentViewsOf(const TaskDetailViewController& pane)
{
    // The pointers are not owned. Each step asks for a fresh list, because adding or deleting a
    // comment can change the thread's views.
    return CommentFinders::commentViews(pane.commentsStack()->arrangedViews());
}

QCoro::Task<void> clickCommentLink(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    const std::vector<detail::CommentView*> views = pane ? commentViewsOf(*pane) : std::vector<detail::CommentView*>();
    if (views.empty()) {
        co_return;
    }
    // Where a comment that opens with a link has it: its first letters.
    detail::CommentTextField& text = views.front()->text();
    QWidget* window = text.window();
    // The click is sent to the window, with the point mapped into its coordinates: for a text at
    // (300, 200) that is (312, 209).
    SyntheticInput::sendClick(window, text.mapTo(window, QPointF(12.0, 9.0)));
}

QCoro::Task<void> clickInDetail(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (!pane) {
        co_return;
    }
    // The pane 60 points over the comment bar, where its thread ends.
    QWidget* row = pane->commentRow();
    // A negative y lies above the row's top edge: for a row 400 wide this is (200, -60) in the
    // row's own coordinates.
    const QPoint inRow(row->width() / 2, -60);
    QWidget* window = row->window();
    QWidget* target = window->childAt(row->mapTo(window, inRow));
    // childAt() gives null where no child lies under the point, and the window then stands in as
    // the target. It needs window coordinates, whereas the pane's handler is given the global
    // position.
    pane->handleWatchedClick(target ? target : window, row->mapToGlobal(inRow));
}

QCoro::Task<void> clickLatestComment(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    detail::LatestCommentBubble* bubble = pane ? pane->latestBubble() : nullptr;
    // The bubble can be there without a handler, and calling an empty std::function would throw.
    if (bubble && bubble->onClick) {
        bubble->onClick();
    }
    co_return;
}

QCoro::Task<void> commentMenu(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    if (!pane) {
        co_return;
    }
    const std::vector<detail::CommentView*> views = commentViewsOf(*pane);
    // Written before the item is looked for, so the titles are on record even when no menu has it.
    // The assignment replaces the record of an earlier commentMenu step.
    RunRecords::commentMenus() = CommentFinders::commentMenuTitles(views);
    for (detail::CommentView* view : views) {
        const std::unique_ptr<QMenu> opened = view->makeMenu();
        // The first comment whose menu has the item wins. `opened` owns the item, so it fires
        // while the menu is still in scope, and the step ends right after, since the item may
        // change the thread that `views` points into.
        if (const std::optional<ClosureMenuItem*> item = CommentFinders::commentMenuItem(argument, *opened)) {
            (*item)->fire();
            co_return;
        }
    }
}

QCoro::Task<void> hoverComment(ScriptCommands& commands, QString)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    const std::vector<detail::CommentView*> views = pane ? commentViewsOf(*pane) : std::vector<detail::CommentView*>();
    if (views.empty()) {
        co_return;
    }
    detail::CommentView* view = views.front();
    // QRectF gives the true middle, where QRect::center() works on whole pixels: for 100 by 40 it
    // is (50, 20), not (49, 19).
    const QPointF centre = QRectF(view->rect()).center();
    QEnterEvent enter(centre, view->mapTo(view->window(), centre), view->mapToGlobal(centre));
    QCoreApplication::sendEvent(view, &enter);
}

QCoro::Task<void> addLink(ScriptCommands& commands, QString argument)
{
    TaskDetailViewController* pane = detailOf(commands.context());
    const qsizetype bar = argument.indexOf(QLatin1Char('|'));
    // Only the first bar splits, so "a|b|c" gives "a" and "b|c".
    QStringList pieces = bar < 0 ? QStringList{argument} : QStringList{argument.left(bar), argument.mid(bar + 1)};
    // Empty pieces go, so "a|" adds a link without a second value, and "|b" passes "b" as the
    // first.
    pieces.removeAll(QString());
    if (!pane || pieces.isEmpty()) {
        co_return;
    }
    pane->addLink(pieces[0], pieces.size() == 2 ? std::optional(pieces[1]) : std::nullopt);
}

QCoro::Task<void> openOwnFile(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* pane = detailOf(commands.context())) {
        pane->itemPreview()->press();
    }
    co_return;
}

// The page's text takes the preview window while it holds files, as the
// responder that steps through them.
bool takesPreview(QWidget* widget)
{
    return qobject_cast<PageTextView*>(widget) && detail::QuickLooker::shared().count() > 0;
}

QCoro::Task<void> quickLookFollows(ScriptCommands& commands, QString)
{
    const Context& c = commands.context();
    PreviewPanel* panel = detail::QuickLooker::shared().panel();
    QWidget* window = c.controller ? c.controller->window() : nullptr;
    if (!panel || !panel->isVisible() || !window) {
        co_return;
    }
    // The search climbs from the focused widget through its parents, and the first one that takes
    // the preview ends it. If none does, the panel keeps what it shows.
    for (QWidget* widget = window->focusWidget(); widget; widget = widget->parentWidget()) {
        if (takesPreview(widget)) {
            detail::QuickLooker::shared().reload();
            co_return;
        }
    }
}

QCoro::Task<void> watched(ScriptCommands&, QString)
{
    // The flag is shared, and no step here clears it, so it stays set for the steps that follow.
    motionWatched = true;
    co_return;
}

// A menu together with the way its items are run. It owns the menu, so the actions found in it are
// valid only as long as this is kept.
struct ItemMenu {
    std::unique_ptr<QMenu> menu;
    // Whether its items run as a person's choice does, not by a closure.
    bool triggered = false;
};

// Any `where` other than "comment" is looked up on the page. The menu is null when nothing matches
// `which`, or when the pane has no page editor.
ItemMenu itemMenu(const TaskDetailViewController& pane, const QString& where, const QString& which)
{
    if (where == QStringLiteral("comment")) {
        const std::optional<detail::CommentView*> view = CommentFinders::commentView(which, commentViewsOf(pane));
        return {view ? (*view)->makeMenu() : nullptr, false};
    }
    PageEditor* editor = pane.pageEditor();
    return {editor ? editor->menuForItem(which) : nullptr, true};
}

void run(QAction* item, bool triggered)
{
    // Has to be a named local: it must last until the item has run, and an unnamed temporary would
    // be gone before the item could ask anything.
    const ScriptedConfirmation yes;
    // A closure item fires whatever `triggered` says and without a look at its enabled state. Any
    // other action runs only from a menu marked as triggered, and only while enabled.
    if (auto* closure = qobject_cast<ClosureMenuItem*>(item)) {
        closure->fire();
    } else if (triggered && item->isEnabled()) {
        item->trigger();
    }
}

} // namespace

// Expects at least two pieces, the place and the name, as both are read without a check once there
// is a pane.
void menu(const Context& context, const QStringList& pieces, const QString& argument)
{
    TaskDetailViewController* pane = detailOf(context);
    ItemMenu opened = pane ? itemMenu(*pane, pieces[0], pieces[1]) : ItemMenu{};
    if (!opened.menu) {
        ScriptCommands::recordSkipped(QStringLiteral("menu"), argument);
        return;
    }
    // Comes before the titles are read, so that a menu which fills or renames its items as it
    // opens is recorded as a person would see it.
    StepMenus::aboutToShow(*opened.menu);
    RunRecords::menus().insert(pieces[0] + QLatin1Char(':') + pieces[1], StepMenus::titles(*opened.menu));
    // Two pieces only record the titles: "comment|second" stops here, while "comment|second|Delete
    // Comment" goes on to run the item.
    if (pieces.size() != 3) {
        return;
    }
    if (const std::optional<QAction*> item = ScriptFinders::menuItem(pieces[2], opened.menu->actions())) {
        run(*item, opened.triggered);
    } else {
        ScriptCommands::recordSkipped(QStringLiteral("menu"), argument);
    }
}

const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("focusTitle"), &focusTitle},
        {QStringLiteral("keysTitle"), &keysTitle},
        {QStringLiteral("typeTitle"), &typeTitle},
        {QStringLiteral("lineBreakTitle"), &lineBreakTitle},
        {QStringLiteral("keyTitle"), &keyTitle},
        {QStringLiteral("comment"), &comment},
        {QStringLiteral("typeComment"), &typeComment},
        {QStringLiteral("keysComment"), &keysComment},
        {QStringLiteral("tabComment"), &tabComment},
        {QStringLiteral("escComment"), &escComment},
        {QStringLiteral("focusComment"), &focusComment},
        {QStringLiteral("clickBubble"), &clickBubble},
        {QStringLiteral("clickCommentLink"), &clickCommentLink},
        {QStringLiteral("clickInDetail"), &clickInDetail},
        {QStringLiteral("clickLatestComment"), &clickLatestComment},
        {QStringLiteral("commentMenu"), &commentMenu},
        {QStringLiteral("hoverComment"), &hoverComment},
        {QStringLiteral("addLink"), &addLink},
        {QStringLiteral("openOwnFile"), &openOwnFile},
        {QStringLiteral("quickLookFollows"), &quickLookFollows},
        {QStringLiteral("watched"), &watched},
    };
    return table;
}

} // namespace tf::app::DetailSteps
