/*
 * Draws a page view into an off-screen image and reads single pixels next to its subtask rows, to
 * tell whether something is painted there. The row functions collect rectangles from the layout
 * and reduce them to points measured from the text's start; inkAround then adds the container's
 * origin and scales to device pixels. The rows' tops need no drawing and are mapped straight into
 * the editor's coordinates. Nothing is cached, so an answer holds only for the view as it stood
 * during the call.
 */
#include "app/automation/facts/page/PageInk.h"

#include "app/page/PageEditor.h"
#include "app/page/PageLayoutManager.h"
#include "app/page/PageTextView.h"
#include "app/shell/Palette.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tf::app {

namespace {

constexpr double sampleGap = 6;
// Where a row's box sits: 16 in from the text's start, at the row's middle
// but never lower than the first line's middle.
constexpr double boxX = 16;
constexpr double firstLineMiddle = 2 + 11;

// The view as it draws itself, without the window's background.
QImage drawnView(PageTextView& view)
{
    // The image is sized in device pixels: a view 400 wide at ratio 2 gives 800 columns.
    const double ratio = view.devicePixelRatioF();
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // With the ratio set, render paints in logical coordinates and still fills the image. Without
    // it, a view at ratio 2 would cover only the top left quarter.
    image.setDevicePixelRatio(ratio);
    // A new QImage has uninitialised pixels, so the alpha test would read noise wherever the view
    // paints nothing.
    image.fill(Qt::transparent);
    // DrawWindowBackground is left out because an opaque background would make every sample count
    // as ink.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Device pixel coordinates, truncated towards zero; none outside the image
// or for a coordinate that is not finite.
bool inked(const QImage& image, double x, double y)
{
    // Must come before the int conversions below, which are undefined for a NaN or a value outside
    // int's range.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // Truncating towards zero lets -0.5 count as column 0, while -1 falls outside the image.
    const double column = std::trunc(x);
    const double row = std::trunc(y);
    if (column < 0 || row < 0 || column >= image.width() || row >= image.height())
        return false;
    // The comparison is strict: of the 8-bit alphas, 128 counts as ink and 127 does not.
    return image.pixelColor(int(column), int(row)).alphaF() > 0.5;
}

// The views that draw a page: made by an editor, which gives each its
// decorations.
bool drawsPage(const PageTextView& view)
{
    return view.editor && view.width() > 0 && view.height() > 0;
}

QFont rowFont(const PageEditor& editor)
{
    return editor.palette().font(14, QFont::Normal);
}

bool isSubtask(const PageEditor::Paragraph& paragraph)
{
    return paragraph.info && paragraph.info->kind == PageBlock::Kind::subtask;
}

std::optional<QRectF> rowRect(const PageTextView& view, const PageEditor::Paragraph& paragraph, const QFont& font)
{
    return PageLayoutManager::linesRect(view, paragraph.range, paragraph.range.location, font);
}

std::vector<QPointF> boxPoints(const std::vector<QRectF>& rows)
{
    std::vector<QPointF> points;
    // A row with top 40 and height 20 gets its own middle, 50. One of height 60 has its middle at
    // 70, so the first line's middle, 40 + 13 = 53, wins.
    for (const QRectF& row : rows)
        points.emplace_back(boxX, std::min(row.center().y(), row.top() + firstLineMiddle));
    return points;
}

// The page's own empty last line, when it is a subtask line.
std::optional<QRectF> trailingRow(PageEditor& editor)
{
    const std::optional<PageEditor::ParagraphInfo> trailing = editor.trailingLine();
    if (!trailing || trailing->kind != PageBlock::Kind::subtask)
        return std::nullopt;
    const QString text = editor.storage().text();
    // The last line is empty only in an empty text or after a final line break. "abc\n" passes and
    // is measured as the empty range at 4; "abc" gives no row.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        return std::nullopt;
    const int length = int(text.size());
    const QFont font = PageLayoutManager::trailingFont(editor.palette(), trailing->style);
    return PageLayoutManager::linesRect(*editor.textView(), {length, 0}, length, font);
}

// The rows' tops in the editor, from its top (the editor is y-down).
void addTops(PageEditor& editor, PageTextView& view, std::vector<double>& tops)
{
    if (view.isHidden() || !drawsPage(view))
        return;
    const QFont font = rowFont(editor);
    // The container's origin already holds the view's nudge.
    const QPointF origin = view.textContainerOrigin();
    for (const PageEditor::Paragraph& paragraph : editor.paragraphs(&view.storage())) {
        // Rows with an empty range are dropped here, while pageRowInk keeps those whose enclosing
        // range has length, so tops and ink samples can't be paired by index.
        if (!isSubtask(paragraph) || paragraph.range.length == 0)
            continue;
        const std::optional<QRectF> row = rowRect(view, paragraph, font);
        if (!row)
            continue;
        // A view 30 below the editor's top, with origin 4 and a row at 50, gives 84. mapTo needs
        // the editor to be an ancestor of the view.
        const double top = view.mapTo(&editor, QPointF(0, 0)).y() + origin.y() + row->top();
        if (std::isfinite(top))
            tops.push_back(top);
    }
}

} // namespace

std::vector<InkSample> inkAround(PageTextView& view, const std::vector<QPointF>& points)
{
    // The width check also protects the division that gives the scale.
    if (points.empty() || view.width() <= 0 || view.height() <= 0)
        return {};
    const QImage image = drawnView(view);
    if (image.isNull())
        return {};
    // Taken from the image's real width because its size is rounded to whole pixels: 101 wide at
    // ratio 1.5 gives 152 columns, a scale of about 1.505. The same factor serves both axes.
    const double scale = double(image.width()) / view.width();
    const QPointF origin = view.textContainerOrigin();
    std::vector<InkSample> samples;
    for (const QPointF& point : points) {
        // With the origin at 10, a box point at 16 lies at 26 in the view. Its left sample is then
        // read at 20, which is column 40 at scale 2.
        const double px = point.x() + origin.x();
        const double py = point.y() + origin.y();
        // A sample that falls outside the image is false rather than skipped, so the result keeps
        // the order and number of the points.
        samples.push_back({inked(image, (px - sampleGap) * scale, py * scale),
            inked(image, px * scale, (py - sampleGap) * scale)});
    }
    return samples;
}

std::vector<InkSample> pageRowInk(PageEditor& editor)
{
    PageTextView& view = *editor.textView();
    if (!drawsPage(view))
        return {};
    const QFont font = rowFont(editor);
    std::vector<QRectF> rows;
    for (const PageEditor::Paragraph& paragraph : editor.paragraphs(&editor.storage())) {
        if (!isSubtask(paragraph) || (paragraph.range.length == 0 && paragraph.enclosing.length == 0))
            continue;
        if (const std::optional<QRectF> row = rowRect(view, paragraph, font))
            rows.push_back(*row);
    }
    // Added after the loop so that the samples stay in page order, with the empty last line at the
    // end.
    if (const std::optional<QRectF> trailing = trailingRow(editor))
        rows.push_back(*trailing);
    return inkAround(view, boxPoints(rows));
}

std::vector<InkSample> leftoverRowInk(PageEditor& editor)
{
    PageTextView& view = *editor.leftoversView();
    if (view.isHidden() || !drawsPage(view))
        return {};
    const QFont font = rowFont(editor);
    std::vector<QRectF> rows;
    for (const PageEditor::Paragraph& paragraph : editor.paragraphs(&view.storage())) {
        if (!isSubtask(paragraph))
            continue;
        if (const std::optional<QRectF> row = rowRect(view, paragraph, font))
            rows.push_back(*row);
    }
    return inkAround(view, boxPoints(rows));
}

std::vector<double> pageRowTops(PageEditor& editor)
{
    std::vector<double> tops;
    addTops(editor, *editor.textView(), tops);
    addTops(editor, *editor.leftoversView(), tops);
    return tops;
}

} // namespace tf::app
