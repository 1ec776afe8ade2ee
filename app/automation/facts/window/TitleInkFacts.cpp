/*
 * Finds where a title is visibly drawn by rendering the header to a picture and looking at its
 * pixels. The title field's rectangle, grown a little above and below, limits the search; scan
 * collects the leftmost ink column and the inked rows, and lines joins those rows into spans.
 * Pixel positions are halved into points on the way out. The overload for the pane only checks its
 * widgets and passes them on.
 */
#include "app/automation/facts/window/TitleInkFacts.h"

#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "kit/drawing/Pictures.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QJsonArray>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tf::app {

namespace {

constexpr double bandGrowth = 6;
// The halvings by 2.0 further down rely on this value, so they have to change together with it.
constexpr int pixelsPerPoint = 2;

// Points from the header's top; bottom is the lower edge of the last ink row, so one row alone is
// 0.5 high.
struct Line {
    double top;
    double bottom;
};

// In pixels of the picture. No column means no ink was found; rows holds each inked row once,
// ascending, as lines needs it.
struct Ink {
    std::optional<int> leftColumn;
    std::vector<int> rows;
};

// Dark grey or black and mostly opaque; a coloured or light pixel is no ink.
bool isInk(QRgb pixel)
{
    const double red = qRed(pixel) / 255.0;
    const double green = qGreen(pixel) / 255.0;
    const double blue = qBlue(pixel) / 255.0;
    const double largest = std::max({red, green, blue});
    const double smallest = std::min({red, green, blue});
    // The spread between channels rules out tints: 0.3, 0.15, 0.15 is dark enough but differs by
    // 0.15, so it is no ink, while an even 0.4 grey is.
    return qAlpha(pixel) / 255.0 > 0.5 && largest < 0.45 && largest - smallest < 0.12;
}

// The field's rectangle in the header's points, whether or not the header
// holds it.
QRectF fieldIn(QWidget& header, QWidget& field)
{
    // mapTo() requires an ancestor, so a field held elsewhere goes through global coordinates.
    const QPointF origin = header.isAncestorOf(&field) ? QPointF(field.mapTo(&header, QPoint(0, 0)))
                                                       : header.mapFromGlobal(field.mapToGlobal(QPointF(0, 0)));
    return QRectF(origin, QSizeF(field.size()));
}

Ink scan(const QImage& picture, const QRectF& band)
{
    // This format has 32 bits a pixel and colours not multiplied by alpha, which both the cast to
    // QRgb and the limits in isInk depend on.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The bounds are clamped to the picture and the end is exclusive. A band from 14 to 56 points
    // covers pixel rows 28 to 111; a band wholly outside leaves start at or past end, and nothing
    // is read.
    const int firstRow = std::max(0, int(std::floor(pixelsPerPoint * band.top())));
    const int endRow = std::min(image.height(), int(std::floor(pixelsPerPoint * band.bottom())));
    const int firstColumn = std::max(0, int(std::floor(pixelsPerPoint * band.left())));
    const int endColumn = std::min(image.width(), int(std::floor(pixelsPerPoint * band.right())));
    Ink ink;
    for (int row = firstRow; row < endRow; ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        bool inked = false;
        for (int column = firstColumn; column < endColumn; ++column) {
            if (isInk(pixels[column])) {
                inked = true;
                ink.leftColumn = std::min(ink.leftColumn.value_or(column), column);
            }
        }
        if (inked) {
            ink.rows.push_back(row);
        }
    }
    return ink;
}

// Ink rows in ascending order; a row at most one blank row below a line's
// bottom extends it.
std::vector<Line> lines(const std::vector<int>& rows)
{
    std::vector<Line> out;
    for (const int row : rows) {
        // With row 53 as the last ink row the bottom is 27.0, which is pixel 54. Row 54 touches it
        // and row 55 leaves one blank row, so both extend the line; row 56 starts a new one.
        if (!out.empty() && int(pixelsPerPoint * out.back().bottom) >= row - 1) {
            out.back().bottom = (row + 1) / 2.0;
        } else {
            out.push_back({row / 2.0, (row + 1) / 2.0});
        }
    }
    return out;
}

QJsonArray linesJson(const std::vector<Line>& found)
{
    QJsonArray out;
    for (const Line& line : found) {
        out.append(QJsonArray{line.top, line.bottom});
    }
    return out;
}

// The top of the editor's visible part while the field is being edited.
double editorTop(QWidget& field)
{
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(&field);
    if (!field.hasFocus() || !scrolling) {
        return 0;
    }
    return scrolling->verticalScrollBar()->value();
}

} // namespace

QJsonObject titleInkFacts(QWidget& header, QWidget& titleField, double heightConstant)
{
    // Focus, height and scroll position are taken before the drawing and the band after it, so
    // field_now can differ from the height in "field" if drawing lays the header out.
    const bool editing = titleField.hasFocus();
    const double fieldNow = titleField.height();
    const double top = editorTop(titleField);
    const std::optional<QImage> picture = kit::Pictures::renderView(&header);
    if (!picture) {
        return {};
    }
    const QRectF band = fieldIn(header, titleField).adjusted(0, -bandGrowth, 0, bandGrowth);
    const Ink ink = scan(*picture, band);
    QJsonObject facts;
    facts.insert(QStringLiteral("editing"), editing);
    // Zero is a real position, so missing ink is told by -1. Column 61 gives 30.5.
    facts.insert(QStringLiteral("left"), ink.leftColumn ? QJsonValue(*ink.leftColumn / 2.0) : QJsonValue(-1));
    facts.insert(QStringLiteral("lines"), linesJson(lines(ink.rows)));
    facts.insert(QStringLiteral("header"), double(header.height()));
    facts.insert(QStringLiteral("height"), heightConstant);
    facts.insert(QStringLiteral("field_now"), fieldNow);
    facts.insert(QStringLiteral("editor_top"), top);
    // Takes the growth off again: a band at 14 with height 42 reports the field at 20 with height
    // 30.
    facts.insert(QStringLiteral("field"),
        QJsonArray{band.left(), band.top() + bandGrowth, band.width(), band.height() - 2 * bandGrowth});
    return facts;
}

QJsonObject titleInkFacts(const TaskDetailViewController& pane)
{
    // Both pointers are dereferenced below; without either the result is empty, as for a header
    // that cannot be drawn.
    if (!pane.header() || !pane.titleField()) {
        return {};
    }
    return titleInkFacts(*pane.header(), *pane.titleField(), pane.titleHeight());
}

} // namespace tf::app
