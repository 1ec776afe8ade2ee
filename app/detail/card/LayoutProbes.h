#pragma once

#include "app/shell/Palette.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QTextDocument;
class QWidget;

// Measures of the detail pane for the automation mode's layout facts, all
// in the card's coordinates (origin at its top left) rounded to a tenth.
namespace tf::app::detail::probes {

using CardRect = std::array<double, 4>; // x, y, width, height

// Half away from zero, to one decimal.
double tenth(double value);
// Half away from zero, to a whole number.
double whole(double value);
// Whether the view or one of its ancestors is hidden, shown window or not.
bool hiddenInTree(const QWidget& view);
// The widgets of a view's layout, in its order; none without a layout.
std::vector<QWidget*> layoutViews(const QWidget& view);

CardRect cardRect(const QWidget& view, const QWidget& card);
// A rectangle of a text view's text, whose top left lies at `origin` in the
// view, as a card rectangle.
CardRect pageRect(const QWidget& textView, const QPointF& origin, const QRectF& rect, const QWidget& card);
// The part of a view its ancestors do not clip, as a card rectangle.
CardRect visibleRect(const QWidget& view, const QWidget& card);
// The view's horizontal centre, to a whole pixel; none while it or an
// ancestor is hidden or its window is not shown.
std::optional<double> centreX(const QWidget& view, const QWidget& card);
// Where a view of the scrolled content lies against the visible part: its
// top and bottom from the visible top, the visible height and the header's
// height.
std::array<double, 4> visibleOffsets(const QWidget& view, const QAbstractScrollArea& scroll, const QWidget& header);
// The card rectangle of a button with x moved to where its title starts
// when laid out 400 × 38.
CardRect buttonTitleRect(const QWidget& view, const QWidget& card);
// The font of the second of a column's views when that is a button with a
// title.
std::optional<QFont> secondViewFont(const std::vector<QWidget*>& views);
// Whether the character at `index` is drawn in the theme's link colour.
bool isThemedLink(int index, const QTextDocument& text, const Palette& palette);

struct LinkRun {
    QString text;
    QUrl url;
    bool themed = false;
    bool operator==(const LinkRun&) const = default;
};
// Every run of a text that links to a valid address, in order.
std::vector<LinkRun> linkRuns(const QTextDocument& text, const Palette& palette);

} // namespace tf::app::detail::probes
