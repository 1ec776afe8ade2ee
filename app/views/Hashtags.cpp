/*
 * Tags are found by one pattern over the plain text, and their offsets then serve to colour a
 * document or to measure where each tag is drawn. Measuring lays the text out as the field would,
 * takes the glyph box of each range and moves it into the coordinates of the field's parent. One
 * variant wraps at the field's width, the other keeps a single line and cuts the boxes at the
 * visible edge. The resulting hits are what a point is looked up in.
 */
#include "app/views/Hashtags.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tf::app {
namespace {

constexpr double padding = 2;

// The box of the glyphs of [start, end) in one laid-out block, in the
// block's layout coordinates.
QRectF glyphBox(const QTextLayout& layout, int start, int end)
{
    // Unites the parts of the range over the lines it touches. With lines covering 0 to 10 and 10
    // to 20, a range of 8 to 13 gives 8 to 10 on the first and 10 to 13 on the second.
    QRectF box;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to) {
            continue;
        }
        const double x1 = line.cursorToX(from);
        const double x2 = line.cursorToX(to);
        // In right-to-left text the end can lie left of the start, hence the minimum and the
        // absolute width.
        box |= QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
    }
    return box.translated(layout.position());
}

bool laidOutOnOneLine(const QTextDocument& text)
{
    // All three must hold for the document to be measured in place. A negative text width means
    // that no width is set.
    return text.documentMargin() == 0 && text.defaultTextOption().wrapMode() == QTextOption::NoWrap
        && text.textWidth() < 0;
}

} // namespace

const QRegularExpression& hashtagPattern()
{
    // Built once, on first use. The white space before a tag is matched outside group 1, so it is
    // not part of the tag. In "#one#two" only "#one" matches, because the second "#" follows a
    // letter.
    static const QRegularExpression pattern(QStringLiteral(R"((?:^|\s)(#[\p{L}\p{N}_-]+))"));
    return pattern;
}

std::vector<TagRange> hashtagRanges(const QString& text)
{
    std::vector<TagRange> ranges;
    auto matches = hashtagPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ranges.push_back({int(match.capturedStart(1)), int(match.capturedLength(1))});
    }
    return ranges;
}

void markHashtags(QTextDocument& text, const QColor& color)
{
    QTextCharFormat ink;
    ink.setForeground(color);
    // Only formats change inside the loop, never characters, so the offsets taken at the start
    // stay valid.
    for (const TagRange& range : hashtagRanges(text.toPlainText())) {
        QTextCursor cursor(&text);
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        // Merging sets the foreground alone and keeps the font and other properties the text
        // already has.
        cursor.mergeCharFormat(ink);
    }
}

std::vector<TagHit> hashtagRects(const QWidget& field, const QTextDocument& text)
{
    const QString plain = text.toPlainText();
    if (plain.isEmpty()) {
        return {};
    }
    // The layout settings below are changed on a clone, so the caller's document stays untouched.
    const std::unique_ptr<QTextDocument> scratch(text.clone());
    scratch->setDocumentMargin(0);
    // A word longer than the line breaks inside, as titles wrap.
    QTextOption option = scratch->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    scratch->setDefaultTextOption(option);
    // A field 60 wide leaves 56 for the text. One of width 0 would give -4, which would mean no
    // wrapping at all, so the width is held at 1 or more.
    scratch->setTextWidth(std::max(1.0, field.width() - 2 * padding));
    // Half of the spare height: a text 24 high in a field of 40 starts at 8. A text taller than
    // the field gives a negative offset and sticks out equally above and below.
    const double yOffset = (field.height() - scratch->size().height()) * 0.5;
    const QWidget* target = field.parentWidget() ? field.parentWidget() : field.window();

    std::vector<TagHit> hits;
    for (const TagRange& range : hashtagRanges(plain)) {
        const QTextBlock block = scratch->findBlock(range.start);
        const QTextLayout* layout = block.layout();
        if (!layout) {
            continue;
        }
        // Ranges count from the start of the document, a layout from the start of its block.
        const int start = range.start - block.position();
        const QRectF box = glyphBox(*layout, start, start + range.length).translated(padding, yOffset);
        const QPointF origin = field.mapTo(target, QPointF(0, 0));
        hits.push_back({plain.mid(range.start, range.length), box.translated(origin)});
    }
    return hits;
}

std::vector<TagHit> hashtagRectsOnLine(const QWidget& field, const QTextDocument& text, double visibleWidth)
{
    const QString plain = text.toPlainText();
    if (plain.isEmpty() || visibleWidth <= 0) {
        return {};
    }
    // A title already laid out on one unbounded line is measured as it is;
    // copying it would lay the same line out again.
    std::unique_ptr<QTextDocument> copy;
    const QTextDocument* scratch = &text;
    if (!laidOutOnOneLine(text)) {
        copy.reset(text.clone());
        copy->setDocumentMargin(0);
        QTextOption option = copy->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        copy->setDefaultTextOption(option);
        copy->setTextWidth(-1);
        scratch = copy.get();
    }
    const double yOffset = (field.height() - scratch->size().height()) * 0.5;
    const QWidget* target = field.parentWidget() ? field.parentWidget() : field.window();
    const QPointF origin = field.mapTo(target, QPointF(0, 0));
    // Tall enough to cut only sideways, so the vertical position of a line plays no part.
    const QRectF shown(0, -1e6, visibleWidth, 2e6);

    std::vector<TagHit> hits;
    for (const TagRange& range : hashtagRanges(plain)) {
        const QTextBlock block = scratch->findBlock(range.start);
        const QTextLayout* layout = block.layout();
        if (!layout) {
            continue;
        }
        const int start = range.start - block.position();
        // Cut before moving to the parent, while x still counts from the field's left edge as
        // visibleWidth does. A box from 100 to 140 becomes 100 to 120 at a visible width of 120,
        // and is dropped at 90.
        const QRectF box = glyphBox(*layout, start, start + range.length).intersected(shown);
        if (box.isEmpty()) {
            continue;
        }
        hits.push_back({plain.mid(range.start, range.length), box.translated(0, yOffset).translated(origin)});
    }
    return hits;
}

std::optional<QString> hashtagAt(const std::vector<TagHit>& hits, const QPointF& point)
{
    // The first hit wins where boxes overlap, which is the earlier tag in the text.
    for (const TagHit& hit : hits) {
        if (hit.rect.contains(point)) {
            return hit.tag;
        }
    }
    return std::nullopt;
}

} // namespace tf::app
