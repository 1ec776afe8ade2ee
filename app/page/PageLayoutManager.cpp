/*
 * Paints the marks behind a page's text. A drawing finds the first paragraph in reach by halving,
 * walks down until it is below the exposed part, and lets each paragraph's first character decide
 * which marks it gets; the empty last line is handled on its own at the end. List numbers come
 * from a count that is kept between drawings, extended on demand and cut back when the text
 * changes. Two coordinate systems meet here: the layout's include the document margin, the text
 * container's start inside it, so `origin` minus the margin turns layout coordinates into viewport
 * ones.
 */
#include "app/page/PageLayoutManager.h"

#include "app/page/EmbedCardDrawing.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "core/present/ActionMotion.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

// Side of a tick box in pixels, shared by real subtask lines and the empty last line so that both
// look alike.
constexpr double boxSide = 18;

// A missing attribute and one that is not a string both give none. An empty string still counts as
// a value.
std::optional<QString> text(const kit::TextAttributes& attributes, const QString& key)
{
    const auto found = attributes.find(key);
    if (found == attributes.end() || found->second.typeId() != QMetaType::QString)
        return std::nullopt;
    return found->second.toString();
}

// Missing, of another type and false all read as false. A caller that must tell missing from false
// has to ask `contains` first, as drawSubtaskLine does.
bool flag(const kit::TextAttributes& attributes, const QString& key)
{
    const auto found = attributes.find(key);
    return found != attributes.end() && found->second.typeId() == QMetaType::Bool && found->second.toBool();
}

// Where a line's glyphs lie, in the text's coordinates.
QRectF lineBox(const QTextBlock& block, const QTextLine& line)
{
    const QPointF at = block.layout()->position();
    return {at.x() + line.x(), at.y() + line.y(), line.width(), line.height()};
}

// Like lineBox, but only as wide as the words laid out in the line; top and height stay those of
// the whole line.
QRectF usedBox(const QTextBlock& block, const QTextLine& line)
{
    const QRectF box = lineBox(block, line);
    const QRectF natural = line.naturalTextRect();
    return {block.layout()->position().x() + natural.x(), box.y(), natural.width(), box.height()};
}

// The room a paragraph takes with the spacing before and after it: from
// its top spacing to where the next paragraph's begins, so that the rooms
// of consecutive paragraphs meet.
QRectF blockBox(const QTextBlock& block)
{
    // Without laid-out lines the result is a null rectangle, which callers test with isNull.
    if (!block.layout() || block.layout()->lineCount() == 0)
        return {};
    const QAbstractTextDocumentLayout* layout = block.document()->documentLayout();
    const QRectF lines = layout->blockBoundingRect(block);
    const double top = lines.top() - block.blockFormat().topMargin();
    const QTextBlock next = block.next();
    // With lines ending at 40 and the next paragraph's beginning at 46 under a top margin of 4,
    // the room ends at 42. The last paragraph, or one whose follower has no lines yet, ends at its
    // own bottom margin instead.
    const double bottom = next.isValid() && next.layout() && next.layout()->lineCount() > 0
        ? layout->blockBoundingRect(next).top() - next.blockFormat().topMargin()
        : lines.bottom() + block.blockFormat().bottomMargin();
    return {lines.left(), top, lines.width(), std::max(0.0, bottom - top)};
}

// The last block whose room begins at or above `y` (the layout's
// coordinates), found by halving: the rooms lie top to bottom. A hit test
// walks every block below a point that falls between two lines' glyphs.
// Lines hidden until their layout is due have no room and count as below:
// the walk from the block found steps over them.
QTextBlock blockAtHeight(const QTextDocument* document, double y)
{
    const QAbstractTextDocumentLayout* layout = document->documentLayout();
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        // Rounded up, because `low = middle` must make progress: with low 3 and high 4 the middle
        // is 4, whereas rounding down would give 3 again and again.
        const int middle = low + (high - low + 1) / 2;
        const QTextBlock block = document->findBlockByNumber(middle);
        if (block.isVisible() && layout->blockBoundingRect(block).top() - block.blockFormat().topMargin() <= y)
            low = middle;
        else
            high = middle - 1;
    }
    // A height above the first paragraph ends here with number 0, the first block.
    return document->findBlockByNumber(low);
}

// Where the text's layout puts a point of its container: its margin in.
QPointF marginOf(const QTextDocument* document)
{
    return {document->documentMargin(), document->documentMargin()};
}

QRectF centredSquare(const QPointF& center, double side)
{
    return {center.x() - side / 2, center.y() - side / 2, side, side};
}

} // namespace

QFont PageLayoutManager::trailingFont(const Palette& palette, const std::optional<PageBlock::Style>& style)
{
    // An absent style equals neither of the two, so it falls through to the normal size together
    // with lists and quotes.
    if (style == PageBlock::Style::heading)
        return palette.font(17, QFont::Bold);
    if (style == PageBlock::Style::subheading)
        return palette.font(15, QFont::Bold);
    return palette.font(14, QFont::Normal);
}

std::optional<QRectF> PageLayoutManager::linesRect(const PageTextView& view, kit::TextRange range, int index,
    const QFont& font)
{
    const QTextDocument* document = view.document();
    const int length = view.storage().length();
    const QPointF margin = marginOf(document);
    const double width = document->textWidth() - 2 * margin.x();
    // In the layout's coordinates until the end, where the container's
    // begin at its margin.
    QRectF r;
    // The walk stops before a paragraph that begins exactly at the range's end. A paragraph
    // without lines adds a null rectangle, which united ignores.
    if (range.length > 0) {
        for (QTextBlock block = document->findBlock(range.location); block.isValid() && block.position() < range.end();
             block = block.next())
            r = r.united(blockBox(block));
    } else if (index < length) {
        r = blockBox(document->findBlock(index));
    } else {
        double top = margin.y();
        // On an empty text the made-up line begins at the margin, so the band's top comes out as
        // -2.
        if (length > 0) {
            // The gap above the made-up line is that of a subtask paragraph, whatever kind the
            // last line has.
            const PageEditor::ParagraphInfo subtask{QString(), PageBlock::Kind::subtask, std::nullopt, std::nullopt};
            const QRectF last = blockBox(document->findBlock(length - 1));
            if (!last.isNull())
                top = last.bottom() + PageEditor::paragraphStyle(subtask).spacingBefore;
        }
        r = QRectF(margin.x(), top, width, std::max(22.0, QFontMetricsF(font).lineSpacing()));
    }
    if (r.isNull() || r.height() <= 0)
        return std::nullopt;
    // Takes the margin off vertically and adds the overhang: a room 30 below the container's top
    // and 22 high gives a band from 28 with height 26. Left and width come from the text's width,
    // so an indented paragraph gets the same band as others.
    return QRectF(-3, r.top() - margin.y() - 2, width + 6, r.height() + 4);
}

// The connection lives as long as the view, which may outlast this object. The handler therefore
// holds the count weakly and does nothing once it is gone.
PageLayoutManager::PageLayoutManager(QPointer<PageEditor> editor, PageTextView& view)
    : editor_(std::move(editor)), view_(view), count_(std::make_shared<Count>())
{
    const QTextDocument* document = view.document();
    QObject::connect(document, &QTextDocument::contentsChange, &view,
        [document, count = std::weak_ptr<Count>(count_)](int from, int, int) {
            // The count is only ever shortened here: a change in block 5 keeps blocks 0 to 4. An
            // invalid block has number -1, which is raised to 0 so that counting starts from the
            // top.
            if (const std::shared_ptr<Count> held = count.lock())
                held->valid = std::min(held->valid, std::max(0, document->findBlock(from).blockNumber()));
        });
}

// Extends the kept count as far as `end` and returns the state there. If more lines are already
// counted, the loop does not run and the state is read from the kept entries.
PageLayoutManager::Pass PageLayoutManager::countTo(int end) const
{
    Count& count = *count_;
    const QTextDocument* document = view_.document();
    const kit::TextStorage& storage = view_.storage();
    const int length = storage.length();
    const auto size = std::size_t(document->blockCount());
    // Resizing leaves old entries behind `valid`. They are harmless because a line is written
    // before `valid` moves past it, and reads stay below `valid`.
    count.blocks.resize(size);
    count.numbers.resize(size);
    // After a deletion the text may have fewer blocks than were counted.
    count.valid = std::min(count.valid, int(size));
    end = std::clamp(end, 0, int(size));
    // The state where the counted lines end: the last block, and the last
    // number drawn for it among the lines of that block just above.
    const auto stateAt = [&](int at) {
        Pass pass;
        if (at == 0)
            return pass;
        pass.lastBlock = count.blocks[std::size_t(at - 1)];
        // Lines of the block that carry no number hold 0 and are stepped over. After three lines
        // numbered 1, 2, 3 in block "n", the state is last block "n" with number 3.
        for (int j = at - 1; pass.lastBlock && j >= 0 && count.blocks[std::size_t(j)] == pass.lastBlock; --j) {
            if (count.numbers[std::size_t(j)] > 0) {
                pass.listNumbers[*pass.lastBlock] = count.numbers[std::size_t(j)];
                break;
            }
        }
        return pass;
    };
    Pass pass = stateAt(count.valid);
    QTextBlock block = document->findBlockByNumber(count.valid);
    for (; block.isValid() && count.valid < end; block = block.next(), ++count.valid) {
        const auto at = std::size_t(count.valid);
        // The empty line after a final line break is the trailing line's.
        const bool trailing = block.position() >= length && length > 0;
        // A block starting at the end of the text has no character to read attributes from, so it
        // gets none and ends up with number 0.
        const kit::TextAttributes attributes =
            !trailing && block.position() < length ? storage.attributes(block.position()) : kit::TextAttributes();
        // The empty last line takes over the block of the line above it, so it does not interrupt
        // that block's run.
        const std::optional<QString> blockID = trailing ? pass.lastBlock : text(attributes, keys::block);
        count.blocks[at] = blockID;
        // nextNumber is called only for number lines, since it also records the number it hands
        // out.
        count.numbers[at] = text(attributes, keys::kind)
                && text(attributes, keys::style) == PageBlock::rawValue(PageBlock::Style::number)
            ? nextNumber(pass, blockID)
            : 0;
        // Set after the number is worked out, because nextNumber compares the line with the one
        // above it.
        pass.lastBlock = blockID;
    }
    // Built for `end` rather than taken from `pass`, as the count may reach further than was asked
    // for.
    return stateAt(end);
}

void PageLayoutManager::drawBlockBackgrounds(QPainter& painter, const QRectF& exposed) const
{
    // The drawing helpers use the editor without testing it, so a page whose editor is gone must
    // stop here.
    if (!editor_)
        return;
    QTextDocument* document = view_.document();
    // The layout's coordinates into the viewport, and where the text's
    // container begins there.
    const QPointF shift(-view_.horizontalScrollBar()->value(), -view_.verticalScrollBar()->value());
    const QPointF origin = shift + marginOf(document);
    // Taking the shift off turns a viewport height into a layout one: scrolled by 200, an exposed
    // top of 10 is searched at 210.
    QTextBlock block = blockAtHeight(document, exposed.top() - shift.y());
    // A band reaches 2 pixels above its line.
    if (block.previous().isValid())
        block = block.previous();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int length = view_.storage().length();
    for (; block.isValid(); block = block.next()) {
        // This block begins behind the last character: it is the empty last line, which
        // drawTrailingLine takes care of.
        if (block.position() >= length && length > 0)
            break;
        if (!block.isVisible())
            continue;
        // Rooms lie in order from top to bottom, so nothing further down can reach the exposed
        // part either. The 4 pixels match the slack in drawParagraph.
        if (blockBox(block).translated(shift).top() > exposed.bottom() + 4)
            break;
        drawParagraph(painter, block, origin, exposed);
    }
    // Not compared with `exposed`; drawTrailingLine itself decides whether there is a mark to
    // draw.
    drawTrailingLine(painter, origin);
    painter.restore();
}

void PageLayoutManager::drawParagraph(QPainter& painter, const QTextBlock& block, const QPointF& origin,
    const QRectF& exposed) const
{
    const kit::TextStorage& storage = view_.storage();
    const int start = block.position();
    // An empty page still has one block but no character, so its attributes stay empty and the
    // missing kind ends the method below.
    const kit::TextAttributes attributes = start < storage.length() ? storage.attributes(start) : kit::TextAttributes();
    const std::optional<QString> kind = text(attributes, keys::kind);
    const std::optional<PageBlock::Style> style =
        text(attributes, keys::style) ? PageBlock::styleFromRawValue(*text(attributes, keys::style)) : std::nullopt;
    const QPointF shift = origin - marginOf(block.document());
    const QRectF paragraph = blockBox(block).translated(shift);
    // The slack keeps a paragraph whose band reaches 2 pixels beyond its room from losing that
    // edge in a partial drawing.
    if (!kind || paragraph.isNull() || !paragraph.adjusted(-4, -4, 4, 4).intersects(exposed))
        return;
    // Comes before the choice by kind, so code inside a subtask line is filled too.
    drawCodeRuns(painter, block, origin);
    const QTextLayout* layout = block.layout();
    if (*kind == PageBlock::rawValue(PageBlock::Kind::subtask)) {
        drawSubtaskLine(painter, block, origin);
    } else if (style && layout && layout->lineCount() > 0) {
        // The first laid-out line, so that a wrapped list item has its mark beside its beginning
        // and not halfway down.
        const QRectF first = usedBox(block, layout->lineAt(0)).translated(shift);
        if (*style == PageBlock::Style::number) {
            // The count must include this block before its number is read: for block 49 that means
            // counting to 50. Lines above the exposed part are counted although they are not
            // drawn.
            countTo(block.blockNumber() + 1);
            drawListMark(painter, listText(true, std::max(1, count_->numbers[std::size_t(block.blockNumber())])), first,
                origin);
        } else if (*style == PageBlock::Style::bullet) {
            drawListMark(painter, listText(false, 1), first, origin);
        } else if (*style == PageBlock::Style::quote) {
            drawQuoteBar(painter, paragraph, origin);
        }
    }
}

// Goes on counting only if the line directly above belongs to the same block: lines of blocks n,
// n, n, a get 1, 2, 3, 1. A line without a block is 1 and leaves no record. The caller has to
// update `lastBlock` afterwards.
int PageLayoutManager::nextNumber(Pass& pass, const std::optional<QString>& block)
{
    if (!block)
        return 1;
    const auto found = pass.listNumbers.find(*block);
    const int number = pass.lastBlock == block ? (found == pass.listNumbers.end() ? 0 : found->second) + 1 : 1;
    pass.listNumbers[*block] = number;
    return number;
}

QString PageLayoutManager::listText(bool numbered, int number)
{
    return numbered ? QString::number(number) + u'.' : QStringLiteral("\u2022");
}

void PageLayoutManager::drawSubtaskLine(QPainter& painter, const QTextBlock& block, const QPointF& origin) const
{
    const kit::TextStorage& storage = view_.storage();
    const int start = block.position();
    // A block's length includes its separator, hence the 1 taken off. For an empty subtask line
    // this gives 0, and linesRect then finds the line by `start`.
    const int length = std::min(block.length() - 1, storage.length() - start);
    const Palette& palette = editor_->palette();
    const std::optional<QRectF> band = linesRect(view_, {start, length}, start, palette.font(14, QFont::Normal));
    if (!band)
        return;
    const QRectF rect = band->translated(origin);
    const kit::TextAttributes attributes = storage.attributes(start);
    const std::optional<QString> blockID = text(attributes, keys::block);
    if (blockID && blockID == editor_->selectedBlock()) {
        painter.save();
        painter.setPen(QPen(themeColor(palette.colors.buttons), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and drawn centred on its path, so moving the path in by 1 puts the
        // ring's outer edge on the band's edge.
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 11, 11);
        painter.restore();
    }
    const std::optional<QString> ref = text(attributes, keys::ref);
    // Keeps "not stated" apart from "not done", so the editor is told whether the text itself says
    // anything about the state.
    const std::optional<bool> fallback = attributes.contains(keys::done) ? std::optional<bool>(flag(attributes, keys::done))
                                                                        : std::nullopt;
    const bool done = editor_->subtaskDone(ref, fallback).value_or(false);
    // A single line's band of 26 has its middle at 13, so both values agree. For a wrapped line
    // with a band of 47 the middle would be 23.5, and the 13 keeps the box beside the first line.
    const QPointF center(origin.x() + 16, std::min(rect.center().y(), rect.top() + 13));
    const std::optional<QString> key = ref ? std::optional<QString>(QStringLiteral("subtask:") + *ref) : std::nullopt;
    EmbedCardDrawing::drawSubtaskBox(painter, centredSquare(center, boxSide), done, editor_->checkProgress(key),
        palette);
}

// Its right edge 23 pixels into the line, centred on it.
void PageLayoutManager::drawListMark(QPainter& painter, const QString& mark, const QRectF& line,
    const QPointF& origin) const
{
    const Palette& palette = editor_->palette();
    const QFont font = palette.font(14, QFont::Normal);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(mark);
    painter.save();
    painter.setFont(font);
    painter.setPen(themeColor(palette.colors.fgSecondary));
    // Counts back from the right edge, so marks of different width end at the same place: one 12
    // wide starts at 11 and ends at 23.
    const double x = origin.x() + 29 - 6 - width;
    painter.drawText(QRectF(x, line.center().y() - metrics.height() / 2, width + 1, metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mark);
    painter.restore();
}

void PageLayoutManager::drawQuoteBar(QPainter& painter, const QRectF& rect, const QPointF& origin) const
{
    // One pixel is left out at the top and bottom, which leaves a gap of 2 between the bars of
    // adjoining quote lines. The height is kept from going negative for a very low rectangle.
    painter.fillRect(QRectF(origin.x() + 7, rect.top() + 1, 3, std::max(0.0, rect.height() - 2)),
        themeColor(editor_->palette().colors.fillBase));
}

// Code runs are filled here, with rounded ends, rather than square by the
// text itself.
void PageLayoutManager::drawCodeRuns(QPainter& painter, const QTextBlock& block, const QPointF& origin) const
{
    const kit::TextStorage& storage = view_.storage();
    const int start = block.position();
    const int length = std::min(block.length() - 1, storage.length() - start);
    const QTextLayout* layout = block.layout();
    if (length <= 0 || !layout)
        return;
    const kit::AttributedText runs = storage.attributedText({start, length});
    const QColor fill = themeColor(editor_->palette().colors.fillBase);
    // Counted from the start of the block, as the layout lines' own text positions are.
    int offset = 0;
    for (const kit::AttributedText::Run& run : runs.runs()) {
        const int from = offset;
        // Must advance before the test for code, or a plain run would not be counted and later
        // fills would slip to the left.
        offset += run.length;
        if (!flag(run.attributes, keys::code))
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The part of the run on this line. A run from 10 to 30 over lines split at 20 gives
            // 10 to 20 and 20 to 30, each filled with its own rounded ends; lines without a share
            // are skipped.
            const int a = std::max(from, line.textStart());
            const int b = std::min(offset, line.textStart() + line.textLength());
            if (a >= b)
                continue;
            const QPointF shift = origin - marginOf(block.document());
            const QRectF box = lineBox(block, line).translated(shift);
            // cursorToX counts from the layout's position, so that position is added along with
            // the shift into the viewport.
            const double x0 = layout->position().x() + shift.x() + line.cursorToX(a);
            const double x1 = layout->position().x() + shift.x() + line.cursorToX(b);
            QPainterPath path;
            path.addRoundedRect(QRectF(x0 - 1, box.top() + 1, x1 - x0 + 2, box.height() - 2), 4, 4);
            painter.fillPath(path, fill);
        }
    }
}

void PageLayoutManager::drawTrailingLine(QPainter& painter, const QPointF& origin) const
{
    // The page's own empty last line; the other views have none.
    if (&view_ != editor_->textView())
        return;
    const kit::TextStorage& storage = view_.storage();
    const int length = storage.length();
    // An empty last line exists on an empty page or behind a final line break; otherwise the last
    // line has characters and was drawn with the others.
    if (length > 0 && storage.attributedText({length - 1, 1}).text() != QStringLiteral("\n"))
        return;
    const std::optional<PageEditor::ParagraphInfo> trailing = editor_->trailingLine();
    if (!trailing)
        return;
    const QPointF margin = marginOf(view_.document());
    QRectF rect = blockBox(view_.document()->lastBlock()).translated(origin - margin);
    // With text present, a null box means the last block is not laid out yet, so there is no place
    // for a mark. On an empty page a made-up line is used instead.
    if (rect.isNull() && length > 0)
        return;
    if (rect.isNull())
        rect = QRectF(origin.x(), origin.y(), view_.document()->textWidth() - 2 * margin.x(), 21);
    const Palette& palette = editor_->palette();
    if (trailing->kind == PageBlock::Kind::subtask) {
        // An empty range at the very end makes linesRect measure its made-up line. On an empty
        // page the band starts at -2, which puts the box's centre 11 below the container's top.
        const std::optional<QRectF> band = linesRect(view_, {length, 0}, length, trailingFont(palette, trailing->style));
        if (!band)
            return;
        const QRectF box = band->translated(origin);
        // There is no subtask behind this line yet, so the box is drawn open and with its tick
        // motion finished.
        EmbedCardDrawing::drawSubtaskBox(painter,
            centredSquare({origin.x() + 16, std::min(box.center().y(), box.top() + 13)}, boxSide), false,
            ActionMotion::settled.ms, palette);
        return;
    }
    if (!trailing->style)
        return;
    if (*trailing->style == PageBlock::Style::bullet || *trailing->style == PageBlock::Style::number) {
        // The lines above the trailing one, all of them counted.
        const int lines = view_.document()->blockCount() - (length > 0 ? 1 : 0);
        const Pass pass = countTo(lines);
        int number = 1;
        // The last line goes on with the number only inside its own block: after "1." in block n
        // it is "2." in n but "1." in block m. For a bullet the number is worked out too, but
        // listText ignores it.
        if (pass.lastBlock == trailing->block) {
            const auto found = pass.listNumbers.find(trailing->block);
            number = (found == pass.listNumbers.end() ? 0 : found->second) + 1;
        }
        drawListMark(painter, listText(*trailing->style == PageBlock::Style::number, number), rect, origin);
    } else if (*trailing->style == PageBlock::Style::quote) {
        drawQuoteBar(painter, rect, origin);
    }
}

} // namespace tf::app
