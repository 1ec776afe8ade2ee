// Moving a card or a subtask line to another place of the page: the drag
// that follows a press, the drop line, and the move itself as one undo step.
#include "app/page/PageEditor.h"

#include "app/page/PageBlockDrag.h"
#include "app/page/PageTextView.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QFrame>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace tf::app {

namespace {

// Embeds and subtask lines can be moved; plain text lines cannot. A line may come without info,
// hence the test before its kind is read.
bool isMovable(const PageEditor::Paragraph& line)
{
    return line.attachment || (line.info && line.info->kind == PageBlock::Kind::subtask);
}

} // namespace

// There is room for one drag at a time, so one still under way is cancelled before the new one
// takes its place.
void PageEditor::startBlockDrag(const QString& blockID, QPointF pressInWindow, QPointF pressInView)
{
    cancelBlockDrag();
    blockDrag_ = new PageBlockDrag(*this, blockID, pressInWindow, pressInView);
}

// Holds from startBlockDrag on, thus also for a press that may yet turn out to be a click.
bool PageEditor::isDraggingBlock() const
{
    return !blockDrag_.isNull();
}

void PageEditor::dragBlockTo(QPointF inWindow)
{
    if (blockDrag_)
        blockDrag_->moved(inWindow);
}

void PageEditor::endBlockDrag()
{
    if (!blockDrag_)
        return;
    PageBlockDrag* drag = blockDrag_.data();
    // Cleared before the click or the move is carried out, so that code called from there finds no
    // drag in progress. The object itself lives on until the event loop deletes it, which lets its
    // values be read below.
    blockDrag_.clear();
    drag->deleteLater();
    if (drag->isCancelled())
        return;
    showDropLine(std::nullopt);
    if (drag->isClick())
        handleItemClick(drag->pressInView(), *textView_);
    else
        moveBlock(drag->blockID(), drag->dropIndex());
}

void PageEditor::cancelBlockDrag()
{
    if (!blockDrag_)
        return;
    // The drag is told first, while the pointer still leads to it. Neither a click nor a move
    // follows.
    blockDrag_->cancel();
    blockDrag_->deleteLater();
    blockDrag_.clear();
}

// From the top of the line's first row of glyphs to the bottom of its last.
QRectF PageEditor::lineRectInView(const Paragraph& paragraph) const
{
    const QTextBlock block = textView_->document()->findBlock(paragraph.enclosing.location);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    // A block that is missing or not laid out gives an empty rectangle, whose centre is at 0;
    // dropIndex passes over it for a y of 0 or more.
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextLine first = layout->lineAt(0);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    // Layout positions count from the top of the document; taking off the scroll values turns them
    // into viewport coordinates. A line at 500 with the page scrolled by 450 is at 50.
    const QPointF at = layout->position()
        - QPointF(textView_->horizontalScrollBar()->value(), textView_->verticalScrollBar()->value());
    const double margin = textView_->document()->documentMargin();
    return {margin - textView_->horizontalScrollBar()->value(), at.y() + first.y(),
        textView_->document()->textWidth() - 2 * margin, last.y() + last.height() - first.y()};
}

// The number of lines an item can be dropped before or after, leaving out an empty last line. An
// item and its break followed by an empty line are two lines with a limit of 1.
int PageEditor::lineLimit(const std::vector<Paragraph>& lines)
{
    const bool endsEmpty = !lines.empty() && lines.back().enclosing.length == 0;
    return int(lines.size()) - (endsEmpty ? 1 : 0);
}

// The result is a gap, not a line: i means before line i, and the limit means after the last line
// that counts. With centres at 10, 30 and 50, a y of 35 gives 2 and a y of 60 gives 3.
int PageEditor::dropIndex(double y)
{
    const std::vector<Paragraph> lines = paragraphs();
    const int limit = lineLimit(lines);
    for (int i = 0; i < limit; ++i)
        if (lineRectInView(lines[std::size_t(i)]).center().y() > y)
            return i;
    return limit;
}

void PageEditor::showDropLine(std::optional<int> index)
{
    const std::vector<Paragraph> lines = index ? paragraphs() : std::vector<Paragraph>();
    if (lines.empty()) {
        if (dropLine_)
            dropLine_->hide();
        return;
    }
    // An index past the last line has no line to sit on top of, so the drop line goes under the
    // last one.
    const double y = *index < int(lines.size()) ? lineRectInView(lines[std::size_t(*index)]).top()
                                                 : lineRectInView(lines.back()).bottom();
    QWidget& line = dropLine();
    const QString look = QStringLiteral("background: %1; border-radius: 1px;")
                             .arg(themeColor(palette().colors.link).name(QColor::HexArgb));
    // Styled again only when the theme changed: each styling lays it out anew.
    if (line.styleSheet() != look)
        line.setStyleSheet(look);
    line.setGeometry(QRectF(7, y - 1, textView_->viewport()->width() - 11, 2).toRect());
    line.show();
    line.raise();
}

// Made on first use, kept hidden between drags.
QWidget& PageEditor::dropLine()
{
    if (!dropLine_) {
        dropLine_ = new QFrame(textView_->viewport());
        dropLine_->setObjectName(QStringLiteral("pageDropLine"));
        // The line lies over the text under the pointer; mouse events have to pass through it to
        // the viewport.
        dropLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
        dropLine_->hide();
    }
    return *dropLine_;
}

// The index is a gap in the present order, with the moved line still counted. Nothing happens when
// the block is gone or cannot be moved; a block dropped where it was is just selected.
void PageEditor::moveBlock(const QString& blockID, int index)
{
    const std::vector<Paragraph> lines = paragraphs();
    const auto found = std::find_if(lines.begin(), lines.end(),
        [&](const Paragraph& line) { return isMovable(line) && lineBlockID(line) == blockID; });
    if (found == lines.end())
        return;
    const int count = int(lines.size());
    // Caps the index at the gap before an empty last line, so an item is not dropped below it.
    const int limit = count >= 2 && lines.back().enclosing.length == 0 ? count - 1 : count;
    const int target = std::min(index, limit);
    const int position = int(found - lines.begin());
    // The gaps right before and right after the line both leave it in place, and replacing the
    // text then would record a needless undo step.
    if (target != position && target != position + 1) {
        std::vector<std::size_t> order(lines.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        order.erase(order.begin() + position);
        order.insert(order.begin() + (target > position ? target - 1 : target), std::size_t(position));
        replace({0, storage_->length()}, linesInOrder(lines, order), std::nullopt, std::nullopt);
    }
    selectBlock(blockID);
}

// Each line's characters, and a line break after every line but the last:
// its own, or for the old last line a new one of its kind.
kit::AttributedText PageEditor::linesInOrder(const std::vector<Paragraph>& lines,
    const std::vector<std::size_t>& order)
{
    kit::AttributedText text;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Paragraph& line = lines[order[k]];
        text.append(storage_->attributedText(line.range));
        // The new last line loses its break, which makes up for the one the old last line gains:
        // "A\nB" in the order 1, 0 becomes "B\nA", of the same length.
        if (k + 1 == order.size())
            break;
        if (line.enclosing.length > line.range.length) {
            // The line's own break is copied from the storage, so it keeps its attributes.
            text.append(storage_->attributedText({line.range.end(), line.enclosing.length - line.range.length}));
        } else if (const std::optional<Newline> ending = newlineAttributes(line)) {
            text.append(QStringLiteral("\n"), ending->keys, ending->paragraph);
        } else {
            // Reached when the line yields no newline attributes; its break then takes those of an
            // embed.
            text.append(QStringLiteral("\n"), embedAttributes(), paragraphStyle(std::nullopt));
        }
    }
    return text;
}

// A point on the first leftover subtask line with exactly this title, in the coordinates of the
// text view's viewport. There is none while the leftovers are hidden or when no line matches.
std::optional<QPointF> PageEditor::leftoverLinePoint(const QString& title)
{
    if (leftovers_->isHidden())
        return std::nullopt;
    const QString all = leftoverStorage_->text();
    for (const Paragraph& line : paragraphs(leftoverStorage_.get())) {
        if (line.attachment || !line.info || line.info->kind != PageBlock::Kind::subtask
            || all.mid(line.range.location, line.range.length) != title)
            continue;
        const std::vector<kit::TextView::LineFragment> fragments = leftovers_->lineFragments(line.range);
        if (fragments.empty())
            return std::nullopt;
        const QRectF glyphs = fragments.front().rect;
        const QPointF inLeftovers(glyphs.left() + 8, glyphs.center().y());
        // Neither viewport contains the other, so the point goes up to the editor, which holds
        // both, and down again.
        return textView_->viewport()->mapFrom(this, leftovers_->viewport()->mapTo(this, inLeftovers));
    }
    return std::nullopt;
}

} // namespace tf::app
