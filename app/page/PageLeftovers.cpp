// The children not on the page yet, listed under it, and the end line
// below them. Writing into the end line, or stepping from it onto the page,
// first puts every leftover on the page, so that nothing a to-do owns is
// hidden and what is written after everything lands after everything.
#include "app/page/PageEditor.h"

#include "app/page/ClickThroughLabel.h"
#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

const QString triggerCharacters[] = {QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("*"),
    QStringLiteral("`")};

// Each call makes a new block id, so two results stand for two different lines even though the
// rest of them is equal.
PageEditor::ParagraphInfo plainLine()
{
    return {PageLineText::newID(), PageBlock::Kind::text, std::nullopt, std::nullopt};
}

bool isTrigger(QChar c)
{
    return std::find(std::begin(triggerCharacters), std::end(triggerCharacters), QString(c))
        != std::end(triggerCharacters);
}

} // namespace

kit::AttributedText PageEditor::leftoverText()
{
    return leftoverText(itemKeysOnPage());
}

// Builds one line for each child not in onPage, in the order of children_. A result that isn't
// empty ends in a line feed, which callers cut off or use to separate the leftovers from text that
// follows. Block ids are new on each call, so the listed copy of a subtask and the copy put on the
// page share its ref but not its block id.
kit::AttributedText PageEditor::leftoverText(const QSet<QString>& onPage)
{
    kit::AttributedText text;
    for (const PageChild& child : children_.ordered()) {
        if (onPage.contains(child.key()))
            continue;
        if (const auto* subtask = std::get_if<SubtaskRecord>(&child.record)) {
            const LineAttributes a =
                attributes({PageLineText::newID(), PageBlock::Kind::subtask, std::nullopt, subtask->id});
            text.append(subtask->title + QLatin1Char('\n'), a.keys, a.paragraph);
            continue;
        }
        const PageBlock::Kind kind =
            std::holds_alternative<FileRecord>(child.record) ? PageBlock::Kind::file : PageBlock::Kind::link;
        const QString block = PageLineText::newID();
        text.append(embedString(PageAttachment::make(block, kind, child.id())));
        // The line feed carries the attachment's block id, so the embed and its ending belong to
        // one block.
        kit::TextAttributes ending = embedAttributes();
        ending[keys::block] = block;
        text.append(QStringLiteral("\n"), ending, embedParagraphStyle());
    }
    return text;
}

// Compares the children with the page as it stands now. Code that places leftovers must ask before
// it inserts them; afterwards they count as on the page and the set no longer names them.
QSet<QString> PageEditor::leftoverKeys()
{
    const QSet<QString> onPage = itemKeysOnPage();
    QSet<QString> keys;
    for (const PageChild& child : children_.ordered())
        if (!onPage.contains(child.key()))
            keys.insert(child.key());
    return keys;
}

void PageEditor::updateLeftovers()
{
    updateLeftovers(itemKeysOnPage(), lastLine());
}

// Read from the last two lines alone: the one before an empty last line
// tells what that carries.
PageEditor::Paragraph PageEditor::lastLine()
{
    const QString all = storage_->text();
    const int start = int(all.lastIndexOf(u'\n')) + 1;
    // With no line feed start is 0, and a last line that has characters starts before the end;
    // both can be read directly. For "a\n" start is 2 and so is the size, so the last line is
    // empty and takes its info from the line before.
    if (start == 0 || start < all.size())
        return paragraphAt(start, all);
    // For "\n" alone start is 1, and searching from start - 2 would pass -1, which Qt reads as the
    // last character, so the same line feed would be found again.
    const int before = start == 1 ? 0 : int(all.lastIndexOf(u'\n', start - 2)) + 1;
    std::vector<Paragraph> lines{paragraphAt(before, all), Paragraph{{start, 0}, {start, 0}, nullptr, std::nullopt}};
    lines.back().info = emptyLastLineInfo(lines);
    return lines.back();
}

// Brings the list, the end line and the gap above the list into step with the page. The arguments
// must describe the page's current text, since the visibility of the views follows from them.
void PageEditor::updateLeftovers(const QSet<QString>& onPage, const Paragraph& last)
{
    std::vector<QString> keys;
    std::vector<PageBlock::Kind> kinds;
    std::vector<EmbedLook> looks;
    for (const PageChild& child : children_.ordered()) {
        const QString key = child.key();
        if (onPage.contains(key))
            continue;
        keys.push_back(key);
        kinds.push_back(std::holds_alternative<SubtaskRecord>(child.record) ? PageBlock::Kind::subtask
                : std::holds_alternative<FileRecord>(child.record)          ? PageBlock::Kind::file
                                                                            : PageBlock::Kind::link);
        if (const std::optional<EmbedLook> look = lookForKey(key))
            looks.push_back(*look);
    }
    // The list's text is rebuilt when a key, the order or a look has changed; other calls leave it
    // and its block ids alone.
    if (keys != shownLeftovers_ || looks != shownLeftoverLooks_) {
        shownLeftovers_ = keys;
        shownLeftoverLooks_ = looks;
        kit::AttributedText text = leftoverText(onPage);
        // The closing line feed would show as an empty line under the last leftover.
        if (!text.isEmpty())
            text = text.slice({0, text.length() - 1});
        leftoverStorage_->setAttributedText(text);
    }
    // Written only where the look differs: a new palette restyles them too.
    for (const Paragraph& line : paragraphs(leftoverStorage_.get()))
        styleLeftover(line);
    shownLeftoverKinds_ = kinds;
    leftovers_->setHidden(keys.empty());

    const bool blank = storage_->length() == 0 && !trailing_;
    const bool endsInBlock = last.attachment || (last.info && last.info->kind == PageBlock::Kind::subtask);
    const bool leftovers = !keys.empty();
    const bool focused = window() && QApplication::focusWidget() == textView_;
    // A page with content shows the end line after an attachment or a subtask, or when there are
    // leftovers. A blank page goes by focus: unfocused, the end line stands in for the hidden text
    // view; focused, the text view shows and the end line joins it if there are leftovers.
    const bool showsEnd = !blank ? endsInBlock || leftovers : !focused || leftovers;
    endView_->setVisible(showsEnd);
    textView_->setVisible(!blank || focused);

    // Needs the visibility set above. A list that is not hidden means keys has an entry, and kinds
    // has one for each key, so kinds.front() is valid.
    if (leftovers_->isHidden() || textView_->isHidden())
        leftoverGap_ = 0;
    else if (kinds.front() != PageBlock::Kind::subtask)
        leftoverGap_ = 4;
    else
        leftoverGap_ = int(paragraphStyle(ParagraphInfo{PageLineText::newID(), PageBlock::Kind::subtask, std::nullopt, QString()})
                               .spacingBefore)
            - 8 - 2 + int(textView_->originNudge());
    updatePlaceholder();
}

// A leftover subtask looks as on the page; a done one is struck through.
void PageEditor::styleLeftover(const Paragraph& line)
{
    if (!line.info || line.enclosing.length == 0)
        return;
    kit::TextDisplay look = attributes(*line.info).display;
    look.color = themeColor(palette().colors.fgPrimary);
    // A subtask whose state can't be told counts as not done.
    if (line.info->kind == PageBlock::Kind::subtask && subtaskDone(line.info->ref, std::nullopt).value_or(false)) {
        look.color = themeColor(palette().colors.fgSecondary);
        look.strike = true;
    }
    leftoverStorage_->setDisplay(line.enclosing, look);
}

// What a line feed after the page's last line carries, the embed's when
// the last line gives none.
std::optional<PageEditor::Newline> PageEditor::lastLineEnding()
{
    // The first line of an empty page has nothing to be separated from, so callers add no line
    // feed.
    if (storage_->length() == 0)
        return std::nullopt;
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    if (std::optional<Newline> ending = newlineAttributes(lines.back()))
        return ending;
    return Newline{embedAttributes(), embedParagraphStyle()};
}

// Appends the leftovers to the page in one replacement, leaving the caret and focus to the caller.
// With none left it changes nothing.
void PageEditor::placeLeftovers()
{
    kit::AttributedText leftovers = leftoverText();
    if (leftovers.isEmpty())
        return;
    // The separator goes in front, so the one at the end is cut: "a" with Milk and Bread becomes
    // "a\nMilk\nBread", without an empty line after it.
    leftovers = leftovers.slice({0, leftovers.length() - 1});
    kit::AttributedText text;
    if (const std::optional<Newline> ending = lastLineEnding())
        text.append(QStringLiteral("\n"), ending->keys, ending->paragraph);
    text.append(leftovers);
    const QSet<QString> placed = leftoverKeys();
    replace({storage_->length(), 0}, text, std::nullopt, std::nullopt);
    spareOnUndo(placed);
    updateLeftovers();
    updateHeights();
}

// A click on a leftover subtask's title carries on in that line once it
// is on the page.
bool PageEditor::clickLeftover(QPointF point)
{
    const std::optional<ItemHit> hit = itemHit(point, *leftovers_);
    // A click on the box or on a file or link is not taken here, and places nothing.
    if (!hit || hit->kind != PageBlock::Kind::subtask || hit->offset < PageTextView::subtaskBoxWidth)
        return false;
    const int index = leftovers_->cursorForPosition(point.toPoint()).position();
    // Read before placeLeftovers, which updates the list and so takes these lines out of it.
    const std::vector<Paragraph> listed = paragraphs(leftoverStorage_.get());
    const auto clicked = std::find_if(listed.begin(), listed.end(), [&](const Paragraph& line) {
        // The last listed line has no line feed, so an index at its very end lies outside its
        // enclosing range. In "Milk\nBread" that is index 10, matched by the second test.
        return (index >= line.enclosing.location && index < line.enclosing.end()) || line.range.end() == index;
    });
    if (clicked == listed.end() || !clicked->info || !clicked->info->ref)
        return false;
    const int offset = std::clamp(index - clicked->range.location, 0, clicked->range.length);
    const QString ref = clicked->info->ref->toLower();
    placeLeftovers();
    const std::vector<Paragraph> lines = paragraphs();
    // The line is looked up by ref because its block id on the page is a new one.
    const auto placed = std::find_if(lines.begin(), lines.end(), [&](const Paragraph& line) {
        return !line.attachment && line.info && line.info->kind == PageBlock::Kind::subtask && line.info->ref
            && line.info->ref->toLower() == ref;
    });
    if (placed == lines.end())
        return false;
    textView_->show();
    textView_->setFocus(Qt::MouseFocusReason);
    textView_->setSelectedRange({placed->range.location + std::min(offset, placed->range.length), 0});
    return true;
}

void PageEditor::mousePressEvent(QMouseEvent*)
{
    focusAtEnd();
}

// Moves the end line's text onto the page, behind the leftovers, with the caret after it. A last
// character that is a trigger is held back and then pressed as a key, so it can act on the line as
// it would on the page.
void PageEditor::moveEndLineToPage()
{
    QString typed = endStorage_->text();
    if (typed.isEmpty())
        return;
    const bool endsWithSlash = typed.endsWith(u'/');
    programmatic_ = true;
    endStorage_->setAttributedText({});
    programmatic_ = false;

    std::optional<QChar> held;
    if (isTrigger(typed.back())) {
        held = typed.back();
        typed.chop(1);
    }
    kit::AttributedText text;
    if (const std::optional<Newline> ending = lastLineEnding())
        text.append(QStringLiteral("\n"), ending->keys, ending->paragraph);
    // The closing line feed is kept here, so the typed text gets its own line: "a", Milk and a
    // typed "x" give "a\nMilk\nx".
    text.append(leftoverText());
    const LineAttributes a = attributes(plainLine());
    text.append(typed, a.keys, a.paragraph);

    textView_->show();
    textView_->setFocus(Qt::OtherFocusReason);
    // An empty last line has no characters to carry attributes, so its info is passed to replace
    // separately.
    const bool endsEmpty = typed.isEmpty() || typed.endsWith(u'\n');
    const QSet<QString> placed = leftoverKeys();
    // The caret position is worked out before the insertion and equals the page's length after it.
    replace({storage_->length(), 0}, text, storage_->length() + text.length(),
        endsEmpty ? std::optional(plainLine()) : std::nullopt);
    spareOnUndo(placed);
    updateLeftovers();
    updateHeights();
    if (endsWithSlash)
        showSlashMenu(storage_->length());
    if (!held)
        return;
    const KeyState before = keyState(false);
    const PageKeys::Key key = PageKeys::Key::typed(QString(*held));
    // If the press changes nothing on the page, the held character is inserted below as ordinary
    // text.
    if (apply(PageKeys::press(key, before.state, PageLineText::newID), key, before.state))
        return;
    const kit::TextRange selection = textView_->selectedRange();
    const LineAttributes line = attributes(paragraphAt(selection.location).info.value_or(plainLine()));
    replace(selection, kit::AttributedText(QString(*held), line.keys, line.paragraph), selection.location + 1,
        std::nullopt);
}

// Works out the key as if the end line were the page's last line, then takes that line out of both
// states, so that apply deals with lines the page really has.
bool PageEditor::backspaceAtEndLine()
{
    placeLeftovers();
    KeyState before = keyState(true);
    const PageKeys::Key key = PageKeys::Key::backspace();
    const PageKeys::Outcome outcome = PageKeys::press(key, before.state, PageLineText::newID);
    if (outcome.isPlain())
        return true;
    PageKeys::State next = outcome.changed->state;
    // The key itself may already have removed the end line, so it is checked for here. The state
    // before the key still has it, and drops it without a check.
    if (!next.lines.empty() && next.lines.back().block == QStringLiteral("end"))
        next.lines.pop_back();
    next.caret = PageKeys::clamped(next.caret, next.lines);
    before.state.lines.pop_back();
    before.state.caret = PageKeys::clamped(before.state.caret, before.state.lines);
    textView_->show();
    textView_->setFocus(Qt::OtherFocusReason);
    return apply(PageKeys::Outcome::change(next, outcome.changed->links), key, before.state);
}

// Up goes to the start of the page's last line, otherwise the caret goes to its end: in "ab\nMilk"
// that is 3 or 7. If the page is still empty after placing, there is no line to go to and focus
// stays.
bool PageEditor::leaveEndLine(bool up)
{
    placeLeftovers();
    if (storage_->length() == 0)
        return false;
    textView_->show();
    textView_->setFocus(Qt::OtherFocusReason);
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    textView_->setSelectedRange({up ? lines.back().range.location : storage_->length(), 0});
    return true;
}

bool PageEditor::doEndCommand(Command command)
{
    const kit::TextRange selection = endView_->selectedRange();
    switch (command) {
    case Command::insertNewline: {
        const LineAttributes a = attributes(plainLine());
        // The line feed is added first because moveEndLineToPage returns at once on an empty end
        // line.
        endStorage_->replace({endStorage_->length(), 0}, kit::AttributedText(QStringLiteral("\n"), a.keys, a.paragraph));
        moveEndLineToPage();
        return true;
    }
    case Command::deleteBackward:
        // Backspace leaves the end line just from its very start with nothing selected; otherwise
        // it is reported as not handled.
        return selection == kit::TextRange{0, 0} && backspaceAtEndLine();
    case Command::moveUp:
    case Command::moveLeft:
        return endStorage_->length() == 0 && leaveEndLine(command == Command::moveUp);
    default:
        return false;
    }
}

// Writes "[ ] " at the end of the page and lets applyTypedPrefix turn it into a subtask. Leftovers
// are not placed, so they stay listed below the new line.
void PageEditor::startSubtask()
{
    textView_->show();
    textView_->setFocus(Qt::OtherFocusReason);
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const Paragraph& last = lines.back();
    const QString prefix = QStringLiteral("[ ] ");
    // An empty, unstyled text line at the end is used as it is, keeping its block id and ref,
    // instead of adding another line below it.
    if (last.info && last.info->kind == PageBlock::Kind::text && !last.info->style && last.range.length == 0) {
        const LineAttributes a = attributes({last.info->block, PageBlock::Kind::text, std::nullopt, last.info->ref});
        replace({storage_->length(), 0}, kit::AttributedText(prefix, a.keys, a.paragraph),
            storage_->length() + int(prefix.size()), std::nullopt);
        applyTypedPrefix(storage_->length());
        updateLeftovers();
        updateHeights();
        return;
    }
    kit::AttributedText text;
    if (const std::optional<Newline> ending = lastLineEnding())
        text.append(QStringLiteral("\n"), ending->keys, ending->paragraph);
    const LineAttributes a = attributes(plainLine());
    text.append(prefix, a.keys, a.paragraph);
    replace({storage_->length(), 0}, text, storage_->length() + text.length(), std::nullopt);
    applyTypedPrefix(storage_->length());
    updateLeftovers();
    updateHeights();
}

} // namespace tf::app
