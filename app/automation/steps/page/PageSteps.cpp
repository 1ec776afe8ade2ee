/*
 * Carries out the script steps that type, select, move, format and undo on the shown page, and
 * gathers them with the drop steps into one table. A step finds the editor from the command
 * context, puts the focus or caret where its action needs it, and then sends key events or calls
 * the editor. Steps that type or delete first break undo coalescing, so each can be undone apart
 * from the one before. Focus and caret carry over between steps, so the order of steps in a script
 * matters.
 */
#include "app/automation/steps/page/PageSteps.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommandNames.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/SyntheticInput.h"
#include "app/automation/steps/page/PageDropSteps.h"
#include "app/automation/steps/page/PageStepTargets.h"
#include "app/automation/steps/StepMenus.h"
#include "app/page/PageEditor.h"
#include "app/page/PageFormatBar.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/window/MainWindowController.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>

namespace tf::app::PageSteps {

namespace {

using namespace PageStepTargets;

// "pageType" puts the caret where a person starts writing: the end line
// when the page shows it, else the end of the page's text.
void focusForTyping(const Context& c, PageEditor& editor)
{
    // A caret already on the page is left alone, so typing goes on where an earlier step, such as
    // pageLineStart, put it.
    if (focusOnPage(c, editor)) {
        return;
    }
    if (editor.showsEndView()) {
        editor.endView()->setFocus(Qt::OtherFocusReason);
        return;
    }
    editor.textView()->setFocus(Qt::OtherFocusReason);
    // An empty range at the text's length: a caret after the last character, with nothing
    // selected.
    editor.textView()->setSelectedRange({editor.storage().length(), 0});
}

QCoro::Task<void> pageType(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    PageEditor* found = editorOf(c);
    if (!found) {
        co_return;
    }
    focusForTyping(c, *found);
    // Comes before the first character, so the new text does not join the undo entry of earlier
    // typing.
    startTypingStep(*found);
    // Asked before every character: a Return can move the focus to another
    // view of the page, and the page can go away between two characters.
    QPointer<PageEditor> editor(found);
    // Used once the editor is gone; it turns null by itself if the view goes too.
    QPointer<QWidget> fallback(found->textView());
    // The context is captured by copy and the two objects by weak pointer, so the function can be
    // called at any moment of the typing without touching a destroyed page.
    SyntheticInput::TypingTarget target = [c, editor, fallback]() -> QWidget* {
        return editor ? focusedTextView(c, *editor) : fallback.data();
    };
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QCoro::Task<void> typing = SyntheticInput::typeLines(SnapshotScript::typedLines(argument), std::move(target));
    co_await std::move(typing);
}

QCoro::Task<void> pageReturn(ScriptCommands& commands, QString)
{
    const Context& c = commands.context();
    if (PageEditor* editor = editorOf(c)) {
        startTypingStep(*editor);
        // Goes to whichever text view has the focus, so a Return may land in the end line as well
        // as in the page's text.
        pressKey(focusedTextView(c, *editor), Qt::Key_Return);
    }
    co_return;
}

QCoro::Task<void> pagePaste(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    PageEditor* editor = editorOf(c);
    if (!editor) {
        co_return;
    }
    QMainWindow* window = windowOf(c);
    // Only focus on the page's own text keeps the caret and selection. From anywhere else, the end
    // line included, the paste goes to the end of the text.
    if (!window || window->focusWidget() != editor->textView()) {
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->textView()->setSelectedRange({editor->storage().length(), 0});
    }
    startTypingStep(*editor);
    editor->pasteText(argument);
}

QCoro::Task<void> pageSelect(ScriptCommands& commands, QString argument)
{
    const QString step = ScriptCommands::stepText(QStringLiteral("pageSelect"), argument);
    PageEditor* editor = editorOf(commands.context());
    const std::optional<QString> block = editor ? editor->blockID(argument) : std::nullopt;
    if (!block) {
        RunRecords::unhandledSteps().append(step + QStringLiteral(" (no such block)"));
        co_return;
    }
    // The focus moves before the block is selected, so that the focus change cannot disturb the
    // selection the check below reads back.
    editor->textView()->setFocus(Qt::OtherFocusReason);
    editor->selectBlock(block);
    if (editor->selectedBlock() != block) {
        RunRecords::unhandledSteps().append(step + QStringLiteral(" (selected, then not)"));
    }
}

// "quick…lazy" runs from the first "quick" to the end of the first "lazy"
// after it; one piece selects itself; a third piece is never looked at.
std::optional<kit::TextRange> wordRange(const QString& text, const QString& argument)
{
    // A script can write a space as "\s". It is replaced before the cut, so it works in both
    // halves.
    QString spaced = argument;
    spaced.replace(QStringLiteral("\\s"), QStringLiteral(" "));
    const QStringList ends = spaced.split(QChar(0x2026));
    const QString& first = ends.front();
    // Searching for an empty string would match at 0, so an empty first piece is turned into "not
    // found" by hand.
    const qsizetype start = first.isEmpty() ? -1 : text.indexOf(first);
    if (start < 0) {
        return std::nullopt;
    }
    qsizetype end = start + first.size();
    // Only exactly two pieces make a span; with three, the first alone is selected.
    if (ends.size() == 2) {
        // In "a quick lazy dog", "quick…lazy" finds 2 and then 8, so the end is 12 and the range
        // is 10 long. If the second word is not found, the range stays on the first.
        const qsizetype last = text.indexOf(ends.back(), start);
        if (last >= 0) {
            end = last + ends.back().size();
        }
    }
    return kit::TextRange{int(start), int(end - start)};
}

QCoro::Task<void> pageSelectWords(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    if (!editor) {
        co_return;
    }
    // Without a match neither the focus nor the selection changes.
    if (const std::optional<kit::TextRange> range = wordRange(editor->storage().text(), argument)) {
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->textView()->setSelectedRange(*range);
    }
}

QCoro::Task<void> pageLineStart(ScriptCommands& commands, QString argument)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->placeCaretBelow(argument);
    }
    co_return;
}

QCoro::Task<void> pageLineEnd(ScriptCommands& commands, QString argument)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->placeCaretAtEnd(argument);
    }
    co_return;
}

QCoro::Task<void> pageDelete(ScriptCommands& commands, QString)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        startTypingStep(*editor);
        // Sent to the page's text view wherever the focus is, unlike pageReturn, which follows the
        // focus.
        pressKey(editor->textView(), Qt::Key_Backspace);
    }
    co_return;
}

QCoro::Task<void> pageForwardDelete(ScriptCommands& commands, QString)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        startTypingStep(*editor);
        pressKey(editor->textView(), Qt::Key_Delete);
    }
    co_return;
}

std::optional<int> arrowKey(const QString& argument)
{
    static const std::map<QString, int> keys = {{QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down}, {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right}};
    const auto key = keys.find(argument);
    // Names must match exactly; an unknown one gives nothing, and pageArrow then presses no key.
    return key == keys.end() ? std::nullopt : std::optional(key->second);
}

QCoro::Task<void> pageArrow(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    PageEditor* editor = editorOf(c);
    if (!editor) {
        co_return;
    }
    if (!focusOnPage(c, *editor)) {
        editor->focusAtEnd();
    }
    const std::optional<int> key = arrowKey(argument);
    // Read after focusAtEnd, which may just have moved the focus.
    QMainWindow* window = windowOf(c);
    QWidget* focus = window ? window->focusWidget() : nullptr;
    // focusedTextView falls back to the page's text when the focus is no text view. Comparing it
    // with the real focus means that a focused button, say, gets no arrow key.
    if (key && focus && focusedTextView(c, *editor) == focus) {
        pressKey(focus, *key);
    }
}

// The key a character is on, as the keyboard reports it with Control held.
int keyOf(const QString& characters)
{
    // Qt's codes for Latin letters are those of the capitals, so "b" becomes 0x42, which is
    // Qt::Key_B. Only the first character counts, and empty text gives 0.
    return characters.isEmpty() ? 0 : int(characters.front().toUpper().unicode());
}

// Control stands for the command key: the page takes its shortcuts before
// the window's, as a person's chord reaches it.
QCoro::Task<void> pageKey(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    PageEditor* editor = editorOf(c);
    if (!editor || !windowOf(c) || argument.isEmpty()) {
        co_return;
    }
    PageTextView* view = editor->textView();
    // Qt asks with a ShortcutOverride before the key press whether the focused widget wants the
    // key for itself. Events sent straight to the view skip that stage, so the step sends it
    // first, then the press and the release.
    QKeyEvent override(QEvent::ShortcutOverride, keyOf(argument), Qt::ControlModifier, argument);
    QCoreApplication::sendEvent(view, &override);
    QKeyEvent press(QEvent::KeyPress, keyOf(argument), Qt::ControlModifier, argument);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, keyOf(argument), Qt::ControlModifier, argument);
    QCoreApplication::sendEvent(view, &release);
}

QCoro::Task<void> pageMenu(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    const QStringList pieces = splitOnce(argument, false);
    if (!editor || pieces.size() != 2) {
        co_return;
    }
    // The menu is owned here and lives to the end of the step, so its actions are still valid when
    // one is triggered.
    const std::unique_ptr<QMenu> menu = editor->menuForItem(pieces[0]);
    if (!menu) {
        co_return;
    }
    // The menu is never shown on screen, so this comes before its actions are read, for entries
    // that are only filled in or enabled when a menu is about to show.
    StepMenus::aboutToShow(*menu);
    const QList<QAction*> items = menu->actions();
    const std::optional<qsizetype> index = ScriptFinders::menuIndex(pieces[1], items);
    // An entry that is not found or is disabled is not triggered, as a disabled entry could not be
    // clicked either.
    if (index && items[*index]->isEnabled()) {
        items[*index]->trigger();
    }
}

QCoro::Task<void> pageSlash(ScriptCommands& commands, QString argument)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->chooseSlashItem(argument);
    }
    co_return;
}

QCoro::Task<void> pageMove(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    // Empty pieces are kept here, so "a|" still counts as two and reaches moveBlock with an empty
    // second piece. An argument without a bar is refused.
    const QStringList pieces = splitOnce(argument, true);
    if (editor && pieces.size() == 2) {
        editor->moveBlock(pieces[0], pieces[1]);
    }
    co_return;
}

QCoro::Task<void> pageUndo(ScriptCommands& commands, QString)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->undoManager().undo();
    }
    co_return;
}

QCoro::Task<void> pageRedo(ScriptCommands& commands, QString)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->undoManager().redo();
    }
    co_return;
}

QCoro::Task<void> pageFocusEnd(ScriptCommands& commands, QString)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->focusAtEnd();
    }
    co_return;
}

// The to-do list takes the focus, so the page saves what was typed.
QCoro::Task<void> pageLeave(ScriptCommands& commands, QString)
{
    const Context& c = commands.context();
    if (TaskListViewController* tasks = c.controller ? c.controller->tasks() : nullptr) {
        tasks->table()->setFocus(Qt::OtherFocusReason);
    }
    // Saves outright as well, so the page is stored even when there is no list to take the focus.
    if (PageEditor* editor = editorOf(c)) {
        editor->save();
    }
    co_return;
}

std::optional<PageMark::Name> markNamed(const QString& word)
{
    static const std::map<QString, PageMark::Name> marks = {{QStringLiteral("bold"), PageMark::Name::bold},
        {QStringLiteral("italic"), PageMark::Name::italic}, {QStringLiteral("code"), PageMark::Name::code},
        {QStringLiteral("underline"), PageMark::Name::underline}};
    // The match is exact and in lower case: "Bold" finds nothing, and the format step then does
    // nothing.
    const auto mark = marks.find(word);
    return mark == marks.end() ? std::nullopt : std::optional(mark->second);
}

QCoro::Task<void> format(ScriptCommands& commands, QString argument)
{
    PageEditor* editor = editorOf(commands.context());
    const std::optional<PageMark::Name> mark = markNamed(argument);
    if (editor && mark) {
        // Goes through the format bar's own press and not through the storage, so the step takes
        // the same path as the bar.
        editor->formatBar().pressMark(*mark);
    }
    co_return;
}

QCoro::Task<void> formatStyle(ScriptCommands& commands, QString argument)
{
    if (PageEditor* editor = editorOf(commands.context())) {
        editor->formatBar().chooseStyle(argument);
    }
    co_return;
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // The lambda runs once, on the first call; later calls return the same finished table.
    static const std::map<QString, ScriptCommands::Body> table = [] {
        std::map<QString, ScriptCommands::Body> out = {
            {QStringLiteral("pageType"), &pageType},
            {QStringLiteral("pageReturn"), &pageReturn},
            {QStringLiteral("pagePaste"), &pagePaste},
            {QStringLiteral("pageSelect"), &pageSelect},
            {QStringLiteral("pageSelectWords"), &pageSelectWords},
            {QStringLiteral("pageLineStart"), &pageLineStart},
            {QStringLiteral("pageLineEnd"), &pageLineEnd},
            {QStringLiteral("pageDelete"), &pageDelete},
            {QStringLiteral("pageForwardDelete"), &pageForwardDelete},
            {QStringLiteral("pageArrow"), &pageArrow},
            {QStringLiteral("pageKey"), &pageKey},
            {QStringLiteral("pageMenu"), &pageMenu},
            {QStringLiteral("pageSlash"), &pageSlash},
            {QStringLiteral("pageMove"), &pageMove},
            {QStringLiteral("pageUndo"), &pageUndo},
            {QStringLiteral("pageRedo"), &pageRedo},
            {QStringLiteral("pageFocusEnd"), &pageFocusEnd},
            {QStringLiteral("pageLeave"), &pageLeave},
            {QStringLiteral("format"), &format},
            {QStringLiteral("formatStyle"), &formatStyle},
        };
        // Inserting into a map never replaces an entry, so if both tables held the same name, the
        // body listed above would win.
        out.insert(PageDropSteps::bodies().begin(), PageDropSteps::bodies().end());
        return out;
    }();
    return table;
}

bool opensPageGroup(const QString& name)
{
    // These two are ruled out first, because the prefix test below would accept them.
    if (name == QStringLiteral("pageUndo") || name == QStringLiteral("pageRedo")) {
        return false;
    }
    // The prefix alone covers names such as pageType. Others, such as dropOnDetail or format,
    // count only if ScriptCommandNames places them in the page family.
    return name.startsWith(QStringLiteral("page"))
        || ScriptCommandNames::family(name) == ScriptCommandNames::Family::page;
}

} // namespace tf::app::PageSteps
