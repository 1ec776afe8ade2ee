// What a script finds on a page by the title a person reads, and what it
// does there as a person would: open an item's menu, place the caret, move
// a block, point at a box, a title or a picture.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QMenu>

namespace tf::app {

namespace {

using Paragraph = PageEditor::Paragraph;

// A card's picture box, from 1 point below the top of its line.
constexpr double pictureHeight = 190;
// Past a subtask's box, or a card's symbol, onto the title.
constexpr double titleInset = 38 + 8;
// Added to a subtask line's left edge by linePoint: a line starting at 20 is pointed at 36.
constexpr double boxInset = 16;

bool isSubtaskLine(const Paragraph& line)
{
    return !line.attachment && line.info && line.info->kind == PageBlock::Kind::subtask;
}

// The text must be that of the storage the line came from, because the range is an offset into it.
QString textOf(const Paragraph& line, const QString& all)
{
    return all.mid(line.range.location, line.range.length);
}

// A card's look's title (empty without a look), a subtask line's text;
// none for any other line.
std::optional<QString> itemTitle(const PageEditor& editor, const Paragraph& line, const QString& all)
{
    if (line.attachment) {
        // A card without a look gets an empty title, not none. It still counts as an item, so
        // callers using value_or don't fall back to the raw text of its line.
        const std::optional<EmbedLook> look = editor.look(*line.attachment);
        return look ? look->title : QString();
    }
    if (isSubtaskLine(line))
        return textOf(line, all);
    return std::nullopt;
}

// Finds the first match in page order, so a later item with the same title can't be reached by it.
// Lines that aren't items have no title and never match, not even an empty one. The lines must
// belong to the editor's main storage.
std::optional<std::size_t> firstItemTitled(const PageEditor& editor, const std::vector<Paragraph>& lines,
    const QString& title)
{
    const QString all = editor.storage().text();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (itemTitle(editor, lines[i], all) == title)
            return i;
    return std::nullopt;
}

// An item by its title, any other line by its text.
std::optional<std::size_t> firstLineReading(const PageEditor& editor, const std::vector<Paragraph>& lines,
    const QString& text)
{
    const QString all = editor.storage().text();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (itemTitle(editor, lines[i], all).value_or(textOf(lines[i], all)) == text)
            return i;
    return std::nullopt;
}

// Compares the raw text of lines that aren't cards, with counts deciding which of them qualify.
// Subtask lines are included unless counts turns them away.
std::optional<std::size_t> firstTextLine(const std::vector<Paragraph>& lines, const QString& all,
    const std::function<bool(const Paragraph&)>& counts, const QString& text)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].attachment && counts(lines[i]) && textOf(lines[i], all) == text)
            return i;
    return std::nullopt;
}

// The leftover keys' titles: their looks', else their drafts'; keys with
// neither are passed over.
std::optional<std::size_t> firstLeftoverTitled(const PageEditor& editor, const std::vector<QString>& keys,
    const QString& title)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (const std::optional<EmbedLook> look = editor.lookForKey(keys[i]); look && look->title == title)
            return i;
    return std::nullopt;
}

// Halfway down the line and 46 points in: a line starting at 10 gives an x of 56.
QPointF titleSpot(const QRectF& line)
{
    return {line.left() + titleInset, line.center().y()};
}

} // namespace

// Builds the key the editor files an item under. A card's comes from its attachment; a subtask
// line's is put together here with the reference in lower case, so "S-1" becomes "subtask:s-1".
// Without a reference there is no key.
std::optional<QString> PageEditor::itemKeyOf(const Paragraph& line)
{
    if (line.attachment) {
        const std::optional<QString> ref = PageAttachment::ref(*line.attachment);
        return ref ? std::optional(PageAttachment::key(*line.attachment, *ref)) : std::nullopt;
    }
    if (isSubtaskLine(line) && line.info->ref)
        return QStringLiteral("subtask:") + line.info->ref->toLower();
    return std::nullopt;
}

std::optional<QString> PageEditor::blockID(const QString& titled)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const std::optional<std::size_t> found = firstItemTitled(*this, lines, titled);
    return found ? lineBlockID(lines[*found]) : std::nullopt;
}

std::optional<QString> PageEditor::itemKey(const QString& titled)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    // The page is searched before the leftovers. An item found on the page settles the answer even
    // if it has no key.
    if (const std::optional<std::size_t> found = firstItemTitled(*this, lines, titled))
        return itemKeyOf(lines[*found]);
    if (const std::optional<std::size_t> leftover = firstLeftoverTitled(*this, shownLeftovers_, titled))
        return shownLeftovers_[*leftover];
    return std::nullopt;
}

std::unique_ptr<QMenu> PageEditor::menuForItem(const QString& titled)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    if (const std::optional<std::size_t> found = firstItemTitled(*this, lines, titled)) {
        const Paragraph& line = lines[*found];
        // firstItemTitled matches only cards and subtask lines, so a match without an attachment
        // must be a subtask.
        const PageBlock::Kind kind =
            line.attachment ? PageAttachment::kind(*line.attachment) : PageBlock::Kind::subtask;
        return itemMenu(lineBlockID(line), itemKeyOf(line), kind);
    }
    const std::optional<std::size_t> leftover = firstLeftoverTitled(*this, shownLeftovers_, titled);
    // The kinds are a second list read by the same index, so an index beyond its end gives no menu
    // instead of reading out of range.
    if (!leftover || *leftover >= shownLeftoverKinds_.size())
        return nullptr;
    // A leftover is passed without a block id, only with its key and kind.
    return itemMenu(std::nullopt, shownLeftovers_[*leftover], shownLeftoverKinds_[*leftover]);
}

void PageEditor::placeCaretBelow(const QString& title)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const std::optional<std::size_t> found = firstItemTitled(*this, lines, title);
    // The caret goes to the start of the line after the item, which needs such a line to exist.
    if (found && *found + 1 < lines.size()) {
        textView_->setSelectedRange({lines[*found + 1].range.location, 0});
        return;
    }
    // Reached when no item has the title or the item is on the last line. The title is then tried
    // as the text of an ordinary line, and the caret goes to the start of that line itself.
    const auto plain = [](const Paragraph& line) { return !isSubtaskLine(line); };
    if (const std::optional<std::size_t> text = firstTextLine(lines, storage_->text(), plain, title))
        textView_->setSelectedRange({lines[*text].range.location, 0});
}

void PageEditor::placeCaretAtEnd(const QString& text)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    // Subtask lines count here as well, unlike in placeCaretBelow; cards are still passed over by
    // firstTextLine.
    const auto any = [](const Paragraph&) { return true; };
    if (const std::optional<std::size_t> found = firstTextLine(lines, storage_->text(), any, text))
        textView_->setSelectedRange({lines[*found].range.end(), 0});
}

void PageEditor::moveBlock(const QString& titled, const QString& before)
{
    const std::optional<QString> block = blockID(titled);
    if (!block)
        return;
    const std::vector<Paragraph> lines = paragraphs();
    const std::optional<std::size_t> target = before.isEmpty() ? std::nullopt : firstLineReading(*this, lines, before);
    // The target is the index of the line to land before. With five lines, matching the third
    // gives 2, while an empty or unmatched text gives 5, the end of the page.
    moveBlock(*block, target ? int(*target) : int(lines.size()));
}

std::optional<QPointF> PageEditor::linePoint(const QString& titled)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const std::optional<std::size_t> found = firstTextLine(lines, storage_->text(), isSubtaskLine, titled);
    if (!found || lines[*found].range.length == 0)
        return std::nullopt;
    const std::vector<kit::TextView::LineFragment> rows = textView_->lineFragments(lines[*found].range);
    if (rows.empty())
        return std::nullopt;
    // The height comes from the first row alone. The middle of the whole line would fall below the
    // box once a long title wraps.
    return QPointF(lineRectInView(lines[*found]).left() + boxInset, rows.front().rect.center().y());
}

std::optional<QPointF> PageEditor::titlePoint(const QString& ofItemTitled)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    if (const std::optional<std::size_t> found = firstItemTitled(*this, lines, ofItemTitled))
        return titleSpot(lineRectInView(lines[*found]));
    // Tried only when the page has no such item; its point is in the text view's coordinates too,
    // so callers needn't know which view held the item.
    return leftoverTitlePoint(ofItemTitled);
}

// 8 points into the line's glyphs: a subtask's title, a card's symbol.
std::optional<QPointF> PageEditor::leftoverTitlePoint(const QString& titled)
{
    const std::optional<std::size_t> leftover = firstLeftoverTitled(*this, shownLeftovers_, titled);
    // A hidden leftovers view has nothing to point at, even if its keys are still listed.
    if (!leftover || leftovers_->isHidden())
        return std::nullopt;
    const QString& key = shownLeftovers_[*leftover];
    for (const Paragraph& line : paragraphs(leftoverStorage_.get())) {
        // Lines are matched by key, as the title was already turned into one above and need not be
        // unique.
        if (itemKeyOf(line) != key)
            continue;
        if (!line.attachment)
            return leftoverLinePoint(titled);
        const QRectF card = leftovers_->characterRect(line.range.location);
        const QPointF inLeftovers(card.left() + 8, card.center().y());
        // Goes from the leftovers' viewport up to the editor and down into the text view's
        // viewport, because the two views share only the editor as a common frame.
        return textView_->viewport()->mapFrom(this, leftovers_->viewport()->mapTo(this, inLeftovers));
    }
    return std::nullopt;
}

std::optional<QPointF> PageEditor::embedCenter(const QString& titled)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const std::optional<std::size_t> found = firstItemTitled(*this, lines, titled);
    if (!found)
        return std::nullopt;
    const QRectF line = lineRectInView(lines[*found]);
    // The box starts 1 point below the line's top. A line at (0, 100) and 300 wide has its box
    // from 101 to 291, so the centre is (150, 196).
    return QRectF(line.left(), line.top() + 1, line.width(), pictureHeight).center();
}

std::optional<QString> PageEditor::selectedBlockTitle()
{
    // Needed before the search: with nothing selected, a line that has no block id would compare
    // equal to the empty selection.
    if (!selectedBlock_)
        return std::nullopt;
    const QString all = storage_->text();
    // A block of several lines is answered by its first line: an item's title, or the text of any
    // other line.
    for (const Paragraph& line : paragraphs(nullptr, true))
        if (lineBlockID(line) == selectedBlock_)
            return itemTitle(*this, line, all).value_or(textOf(line, all));
    return std::nullopt;
}

} // namespace tf::app
