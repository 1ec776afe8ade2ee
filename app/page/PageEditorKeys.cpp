// Keys through the page key model. The text views type ordinary characters
// themselves; every edit asks shouldChangeText() first, which keeps embeds
// on lines of their own and hands the shortcut characters to the model, and
// the structural keys (Return, Backspace, Delete) are decided by the model
// on a snapshot of the page, its answer written back as one undo step.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "app/shell/PaneHost.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QKeyEvent>
#include <QTimer>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

// Only a change that is exactly one of these, made at the caret, is put to the model as typed;
// other characters do not cost a snapshot of the page.
const QString shortcutCharacters[] = {QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("*"),
    QStringLiteral("`")};
const QString endLineBlock = QStringLiteral("end");

bool isShortcutCharacter(const QString& text)
{
    return std::find(std::begin(shortcutCharacters), std::end(shortcutCharacters), text) != std::end(shortcutCharacters);
}

} // namespace

// True from the key handler means the command is done and the view must leave the key alone. False
// leaves the key to the view, which is how ordinary typing gets on to shouldChangeText().
void PageEditor::installKeys()
{
    for (PageTextView* view : {textView_, endView_}) {
        view->setKeyHandler([this, view](QKeyEvent& event) {
            const std::optional<Command> command = commandOf(event);
            return command && doCommand(*view, *command);
        });
        view->setShouldChange([this, view](kit::TextRange range, const QString& replacement) {
            return shouldChangeText(*view, range, replacement);
        });
    }
}

// Shift+Return is the newline command too; arrows with modifiers and the
// other moves are "other" commands.
std::optional<PageEditor::Command> PageEditor::commandOf(const QKeyEvent& event)
{
    // Qt marks keys of the number pad with KeypadModifier; if it were kept, Enter and the arrows
    // there would not count as plain.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
            return Command::insertNewline;
        return std::nullopt;
    case Qt::Key_Backspace:
        // Backspace with a modifier is no command, so the view deals with it. A modified arrow
        // differs: it still passes through doPageCommand() as other and drops the selected block.
        return plain ? std::optional(Command::deleteBackward) : std::nullopt;
    case Qt::Key_Delete:
        return plain ? std::optional(Command::deleteForward) : std::nullopt;
    case Qt::Key_Escape:
        return Command::cancelOperation;
    case Qt::Key_Up:
        return plain ? Command::moveUp : Command::other;
    case Qt::Key_Down:
        return plain ? Command::moveDown : Command::other;
    case Qt::Key_Left:
        return plain ? Command::moveLeft : Command::other;
    case Qt::Key_Right:
        return plain ? Command::moveRight : Command::other;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return Command::other;
    default:
        return std::nullopt;
    }
}

bool PageEditor::isAttachment(int index) const
{
    if (index < 0 || index >= storage_->length())
        return false;
    return PageAttachment::is(storage_->attachment(index));
}

// True lets the view make the change itself. False means the editor has taken it over, either at
// once through apply() or on the next turn through insertGuarded().
bool PageEditor::shouldChangeText(PageTextView& view, kit::TextRange range, const QString& replacement)
{
    if (&view != textView_ || programmatic_)
        return true;
    // Dropped before keyState() is read below, so the model is asked about a shortcut character
    // with no block selected.
    selectedBlock_.reset();
    if (replacement.isEmpty())
        return true;
    QString cleaned = replacement;
    // This character stands for an embed in the text; one that arrives in a plain string would
    // have no attachment behind it.
    cleaned.remove(QChar::ObjectReplacementCharacter);
    // Right after an embed the text has to bring its own line feed. With an embed at 4, an "a"
    // typed at 5 is not clean at the start, while a line feed followed by "a" is.
    const bool startsClean = range.location > 0 && isAttachment(range.location - 1) ? cleaned.startsWith(u'\n') : true;
    const bool endsClean =
        range.end() < storage_->length() && isAttachment(range.end()) ? cleaned.endsWith(u'\n') : true;
    if (!startsClean || !endsClean || cleaned != replacement) {
        insertGuarded(range, cleaned, startsClean, endsClean);
        return false;
    }
    // The menu opens once the view has typed the "/", which takes its
    // line's keys only then: the line is read as it is now.
    if (range.length == 0 && replacement == QStringLiteral("/")) {
        if (const Paragraph line = paragraphAt(range.location); !line.info || line.info->kind == PageBlock::Kind::text)
            QTimer::singleShot(0, this, [this, after = range.location + 1] { showSlashMenu(after); });
        return true;
    }
    // The caret has to be where the character goes, since keyState() takes the model's caret from
    // the view and not from this range.
    if (range.length == 0 && isShortcutCharacter(replacement)
        && textView_->selectedRange() == kit::TextRange{range.location, 0}) {
        const KeyState before = keyState(false);
        const PageKeys::Key key = PageKeys::Key::typed(replacement);
        // apply() gives true when it has written the outcome, and the view must then not type the
        // character a second time. A plain outcome lets the view type it.
        return !apply(PageKeys::press(key, before.state, PageLineText::newID), key, before.state);
    }
    return true;
}

// The text never joins an embed's line and never brings an embed character
// in; it is written on the next turn, once the view has done with the key.
void PageEditor::insertGuarded(kit::TextRange range, const QString& cleaned, bool startsClean, bool endsClean)
{
    const Paragraph line = paragraphAt(range.location);
    // Text that goes on in a plain line keeps that line's block, style and ref. Text after an
    // embed or in a subtask's line gets a new block id, so that two different lines never share
    // one.
    const ParagraphInfo info = line.info && line.info->kind == PageBlock::Kind::text && startsClean
        ? ParagraphInfo{line.info->block, PageBlock::Kind::text, line.info->style, line.info->ref}
        : ParagraphInfo{PageLineText::newID(), PageBlock::Kind::text, std::nullopt, std::nullopt};
    const QString words = (startsClean ? QString() : QStringLiteral("\n")) + cleaned
        + (endsClean ? QString() : QStringLiteral("\n"));
    // Reached, for example, when only embed characters were pasted at a caret. With a selection
    // the empty text still goes on, so the selection is removed.
    if (words.isEmpty() && range.length == 0)
        return;
    const LineAttributes a = attributes(info);
    kit::AttributedText text(words, a.keys, a.paragraph);
    if (!startsClean) {
        kit::TextAttributes ending = embedAttributes();
        // startsClean is false only with an embed right before the range, so location - 1 exists
        // and is the embed's character. The line feed that ends the embed's line takes the embed's
        // block, not the new one.
        ending[keys::block] = storage_->attribute(keys::block, range.location - 1).value_or(QString()).toString();
        kit::AttributedText newline(QStringLiteral("\n"), ending, embedParagraphStyle());
        newline.append(text.slice({1, text.length() - 1}));
        text = newline;
    }
    // The caret goes after the words but before an added closing line feed. "ab" put at 5 between
    // two embeds becomes four characters, and 5 + 4 - 1 = 8 is right behind the "b".
    const int caret = range.location + text.length() - (endsClean ? 0 : 1);
    QTimer::singleShot(0, this, [this, range, text, caret] { replace(range, text, caret, std::nullopt); });
}

bool PageEditor::doCommand(PageTextView& view, Command command)
{
    if (&view == endView_)
        return doEndCommand(command);
    if (&view == textView_)
        return doPageCommand(command);
    return false;
}

bool PageEditor::doPageCommand(Command command)
{
    const kit::TextRange selection = textView_->selectedRange();
    switch (command) {
    case Command::insertNewline: {
        if (selection.length > 0) {
            clearSelectedBlock(false);
            return false;
        }
        const KeyState before = keyState(false);
        const PageKeys::Key key = PageKeys::Key::returnKey();
        return apply(PageKeys::press(key, before.state, PageLineText::newID), key, before.state);
    }
    case Command::deleteBackward:
    case Command::deleteForward: {
        const PageKeys::Key key =
            command == Command::deleteBackward ? PageKeys::Key::backspace() : PageKeys::Key::deleteKey();
        if (selection.length > 0)
            return deleteSelection(key);
        // The page's lines are not read for a character deleted inside a line.
        if (command == Command::deleteBackward && backspacesInLine(selection.location))
            return false;
        const KeyState before = keyState(false);
        return apply(PageKeys::press(key, before.state, PageLineText::newID), key, before.state);
    }
    case Command::cancelOperation:
        // One press ends one thing, in this order: a playing video, then a selected block, then
        // the focus, which goes to the task list or, failing that, is just given up.
        if (playingVideo_) {
            stopVideo();
        } else if (selectedBlock_) {
            clearSelectedBlock(true);
        } else if (PaneHost* host = window() ? PaneHost::of(window()) : nullptr; !host || !host->focusTaskList()) {
            textView_->clearFocus();
        }
        return true;
    default:
        break;
    }
    clearSelectedBlock(true);
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    // With an embed as the last line, Down may leave from the embed's start. For an embed at 40 in
    // a text of length 41, Down at 40 goes on to the end view, while Right has to reach 41.
    const int limit = command == Command::moveDown && lines.back().attachment ? lines.back().range.location
                                                                                : storage_->length();
    if (showsEndView() && selection.length == 0 && selection.location >= limit
        && (command == Command::moveDown || command == Command::moveRight)) {
        focusAtEnd();
        return true;
    }
    return false;
}

// A selection that covers an embed or spans kinds goes to the model; one
// within plain text lines is the text view's.
bool PageEditor::deleteSelection(PageKeys::Key key)
{
    // Cleared before the snapshot, which copies selectedBlock_, so that the model sees the range
    // alone and not a selected block as well.
    clearSelectedBlock(false);
    const kit::TextRange selection = textView_->selectedRange();
    const KeyState before = keyState(false);
    const std::optional<std::size_t> i = paragraphIndex(selection.location, before.paragraphs);
    const std::optional<std::size_t> j = paragraphIndex(selection.end(), before.paragraphs);
    if (!i || !j)
        return false;
    // The model counts from the start of a line: a selection that begins at 12, in the line with
    // index 2 that starts at 10, gives the caret {2, 2}.
    const PageKeys::Caret from{qsizetype(*i), selection.location - before.paragraphs[*i].range.location};
    const PageKeys::Caret to{qsizetype(*j), selection.end() - before.paragraphs[*j].range.location};
    return apply(PageKeys::deleting(from, to, before.state), key, before.state);
}

bool PageEditor::backspacesInLine(int caret)
{
    // Right after a shortcut, or with a block selected, Backspace may mean more than one character
    // less, so the model has to decide.
    if (lastShortcut_ || selectedBlock_)
        return false;
    const Paragraph line = paragraphAt(caret);
    // A caret at the line's start does not count, because deleting there would join two lines.
    return !line.attachment && caret > line.range.location;
}

void PageEditor::clearSelectedBlock(bool redraw)
{
    if (!selectedBlock_)
        return;
    selectedBlock_.reset();
    if (redraw)
        textView_->viewport()->update();
}

PageEditor::KeyState PageEditor::keyState(bool withEndLine)
{
    KeyState out;
    out.paragraphs = paragraphs(nullptr, true);
    out.state.lines = keyLines(out.paragraphs, storage_->text());

    const int start = textView_->selectedRange().location;
    if (const std::optional<std::size_t> at = paragraphIndex(start, out.paragraphs))
        out.state.caret = {qsizetype(*at), start - out.paragraphs[*at].range.location};
    else
        out.state.caret = {qsizetype(out.paragraphs.empty() ? 0 : out.paragraphs.size() - 1), 0};
    // The extra empty line follows the page's lines and takes the caret. It has no entry in
    // out.paragraphs, so its index must not be used there.
    if (withEndLine) {
        out.state.lines.push_back(PageKeys::Line::textLine(QString(), std::nullopt, {}, endLineBlock));
        out.state.caret = {qsizetype(out.state.lines.size() - 1), 0};
    }
    out.state.selected = selectedBlock_;
    // The undo of the last shortcut is offered only while the caret and the lines are just as
    // apply() recorded them; with the caret elsewhere or a line edited, the next key is an
    // ordinary one.
    if (!withEndLine && lastShortcut_ && lastShortcut_->caret == out.state.caret
        && lastShortcut_->lines == out.state.lines)
        out.state.shortcut = lastShortcut_->undo;
    return out;
}

// Each mark's runs over the lines at once, then shared out to them: one
// walk of the text per mark, not one per line.
std::vector<std::vector<PageMark>> PageEditor::marksOfLines(const std::vector<Paragraph>& lines, const QString& all)
{
    std::vector<std::vector<PageMark>> out(lines.size());
    if (lines.empty())
        return out;
    const kit::TextRange span{lines.front().range.location, lines.back().range.end() - lines.front().range.location};
    for (const PageMark::Name name :
        {PageMark::Name::bold, PageMark::Name::italic, PageMark::Name::code, PageMark::Name::underline}) {
        storage_->enumerateAttribute(PageLineText::markKey(name), span,
            [&](const QVariant& value, kit::TextRange run) {
                if (!value.isValid() || !value.toBool())
                    return;
                // Finds the first line that starts after the run does; one step back is the line
                // the run begins in, so the lines must come in rising order. With lines at 0, 6
                // and 14, a run from 8 to 16 goes back to 6 and is shared out as 8 to 13 and 14 to
                // 16.
                auto line = std::upper_bound(lines.begin(), lines.end(), run.location,
                    [](int at, const Paragraph& p) { return at < p.range.location; });
                for (--line; line != lines.end() && line->range.location < run.end(); ++line) {
                    if (line->attachment || (line->info && line->info->kind == PageBlock::Kind::subtask))
                        continue;
                    const int from = std::max(run.location, line->range.location);
                    const int to = std::min(run.end(), line->range.end());
                    if (from >= to)
                        continue;
                    const QString text = all.mid(line->range.location, line->range.length);
                    out[std::size_t(line - lines.begin())].emplace_back(name,
                        PageKeys::scalarOffset(text, from - line->range.location),
                        PageKeys::scalarOffset(text, to - line->range.location));
                }
            });
    }
    return out;
}

PageKeys::Line PageEditor::keyLine(const Paragraph& paragraph, const QString& all, const std::vector<PageMark>& marks,
    const PageKeys::NewID& makeID)
{
    if (paragraph.attachment) {
        const kit::TextAttachment& attachment = *paragraph.attachment;
        return PageKeys::Line(PageAttachment::blockID(attachment).value_or(makeID()), PageAttachment::kind(attachment),
            std::nullopt, PageAttachment::ref(attachment), QString(), {}, false);
    }
    const QString text = all.mid(paragraph.range.location, paragraph.range.length);
    if (paragraph.info && paragraph.info->kind == PageBlock::Kind::subtask) {
        // Read from the line's first character, so an empty subtask has no fallback. If
        // subtaskDone() has no answer either, the line counts as not done.
        std::optional<bool> fallback;
        if (paragraph.range.length > 0)
            if (const auto flag = storage_->attribute(keys::done, paragraph.range.location))
                fallback = flag->toBool();
        const bool done = subtaskDone(paragraph.info->ref, fallback).value_or(false);
        return PageKeys::Line::subtask(text, paragraph.info->ref.value_or(makeID()), done, paragraph.info->block);
    }
    if (!paragraph.info)
        return PageKeys::Line::textLine(text, std::nullopt, marks, makeID());
    return PageKeys::Line::textLine(text, paragraph.info->style, marks, paragraph.info->block);
}

bool PageEditor::apply(const PageKeys::Outcome& outcome, const PageKeys::Key& key, const PageKeys::State& from)
{
    // The state from keyState() already holds its own copy of the undo, so the record can go now.
    // It is set again below only if the new state carries a shortcut.
    lastShortcut_.reset();
    if (outcome.isPlain()) {
        clearSelectedBlock(true);
        return false;
    }
    const PageKeys::State& next = outcome.changed->state;
    // The literal text as its own undo step: one undo gives back what was
    // typed, a second takes the typed character away.
    if (next.shortcut && key.type != PageKeys::Key::Type::backspace && next.shortcut->lines != from.lines)
        writeShortcut(next.shortcut->lines, next.shortcut->caret, next.lines, next.caret, from.lines);
    else
        write(next.lines, next.caret, from.lines);
    for (const PageKeys::Line& line : PageKeys::newSubtasks(from.lines, next.lines))
        if (line.ref)
            drafts_.insert_or_assign(QStringLiteral("subtask:") + line.ref->toLower(), PageDraft{PageDraft::Subtask{line.text, line.done}});
    for (auto link = outcome.changed->links.cbegin(); link != outcome.changed->links.cend(); ++link) {
        drafts_.insert_or_assign(QStringLiteral("link:") + link.key(), PageDraft{PageDraft::Link{link.value(), std::nullopt}});
        startLinkTask(link.value(), link.key());
    }
    selectedBlock_ = next.selected;
    // The caret is clamped to the lines written, because keyState() compares it with one read from
    // the page.
    if (next.shortcut)
        lastShortcut_ = LastShortcut{*next.shortcut, next.lines, PageKeys::clamped(next.caret, next.lines)};
    // The text's own layout follows the lines written; only the heights
    // and the drawing behind the text are asked for again.
    textView_->viewport()->update();
    updateHeights();
    return true;
}

bool PageEditor::showsEndView() const
{
    // isHidden() tells whether the view itself was hidden; unlike isVisible(), it does not turn on
    // whether the window is shown.
    return !endView_->isHidden();
}

} // namespace tf::app
