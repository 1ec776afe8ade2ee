/*
 * Measures widgets and text for layout checks without changing them. Most functions turn a
 * rectangle into the card's coordinates through inCard and round it to tenths, so that results can
 * be compared as plain numbers. Others report visibility, fonts and the links in a text document.
 * Missing things, such as a hidden view or a second button that isn't there, give an empty result.
 */
#include "app/detail/card/LayoutProbes.h"

#include "app/shell/ThemeColor.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace tf::app::detail::probes {
namespace {

// Titles are centred in this box whatever size the button really has; only the width enters the
// sum.
constexpr QSize titleBox(400, 38);
constexpr double iconGap = 4;

QRectF inCard(const QWidget& view, const QRectF& rect, const QWidget& card)
{
    // Going through global coordinates means neither widget has to contain the other. Only the
    // corner is mapped; the size is kept as it is.
    const QPointF origin = card.mapFromGlobal(view.mapToGlobal(rect.topLeft()));
    return {origin, rect.size()};
}

QRectF inCard(const QWidget& view, const QWidget& card)
{
    return inCard(view, QRectF(view.rect()), card);
}

CardRect tenths(const QRectF& r)
{
    return {tenth(r.x()), tenth(r.y()), tenth(r.width()), tenth(r.height())};
}

bool shownInWindow(const QWidget& view)
{
    for (const QWidget* w = &view; w; w = w->parentWidget()) {
        if (w->isHidden()) {
            return false;
        }
    }
    return view.window()->isVisible();
}

// Where a centred title (after its icon) starts in a button of `box`.
double titleStart(const QAbstractButton& button, const QSize& box)
{
    const QFontMetricsF metrics(button.font());
    const double icon = button.icon().isNull() ? 0 : button.iconSize().width() + iconGap;
    const double content = icon + metrics.horizontalAdvance(button.text());
    // With a width of 400, an icon of 16 and text 80 wide, the content is 16 + 4 + 80 = 100, so
    // the text starts at 150 + 20 = 170.
    return (box.width() - content) / 2 + icon;
}

} // namespace

double tenth(double value)
{
    return std::round(value * 10) / 10;
}

double whole(double value)
{
    return std::round(value);
}

// Asks the ancestors too, since a child of a hidden parent doesn't report itself as hidden.
bool hiddenInTree(const QWidget& view)
{
    for (const QWidget* w = &view; w; w = w->parentWidget()) {
        if (w->isHidden()) {
            return true;
        }
    }
    return false;
}

// Returns the widgets placed directly in the layout, in its order. Spacers and nested layouts are
// passed over, and a view without a layout gives an empty list.
std::vector<QWidget*> layoutViews(const QWidget& view)
{
    std::vector<QWidget*> views;
    const QLayout* layout = view.layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) {
            views.push_back(widget);
        }
    }
    return views;
}

CardRect cardRect(const QWidget& view, const QWidget& card)
{
    return tenths(inCard(view, card));
}

CardRect pageRect(const QWidget& textView, const QPointF& origin, const QRectF& rect, const QWidget& card)
{
    return tenths(inCard(textView, rect.translated(origin), card));
}

CardRect visibleRect(const QWidget& view, const QWidget& card)
{
    QRectF visible(view.rect());
    QPointF offset;
    for (const QWidget* w = &view; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        // The offset is the view's position within the current ancestor, so shifting the
        // ancestor's rectangle back by it gives the clip in the view's own coordinates. A view at
        // y -30 in a parent 50 high is visible from 30 to 80. If nothing is left, the result has
        // no size.
        visible &= QRectF(w->parentWidget()->rect()).translated(-offset);
    }
    return tenths(inCard(view, visible, card));
}

std::optional<double> centreX(const QWidget& view, const QWidget& card)
{
    if (!shownInWindow(view)) {
        return std::nullopt;
    }
    return std::round(inCard(view, card).center().x());
}

std::array<double, 4> visibleOffsets(const QWidget& view, const QAbstractScrollArea& scroll, const QWidget& header)
{
    const QWidget& clip = *scroll.viewport();
    // The scroll area's viewport stands in for the card here, so the top is negative once the view
    // has scrolled past the upper edge.
    const QRectF r = inCard(view, clip);
    return {r.top(), r.bottom(), double(clip.height()), double(header.height())};
}

CardRect buttonTitleRect(const QWidget& view, const QWidget& card)
{
    CardRect rect = cardRect(view, card);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&view)) {
        // Only the left edge moves to the title; the width stays that of the whole button.
        rect[0] = tenth(rect[0] + titleStart(*button, titleBox));
    }
    return rect;
}

std::optional<QFont> secondViewFont(const std::vector<QWidget*>& views)
{
    if (views.size() < 2) {
        return std::nullopt;
    }
    const auto* button = qobject_cast<const QAbstractButton*>(views[1]);
    if (!button || button->text().isEmpty()) {
        return std::nullopt;
    }
    return button->font();
}

bool isThemedLink(int index, const QTextDocument& text, const Palette& palette)
{
    // The character count includes the closing paragraph separator, so a text of 5 letters counts
    // 6 and its last valid index is 4.
    if (index < 0 || index >= text.characterCount() - 1) {
        return false;
    }
    QTextCursor cursor(const_cast<QTextDocument*>(&text));
    // A cursor reports the format of the character before it, so it has to stand one past the
    // index.
    cursor.setPosition(index + 1);
    const QTextCharFormat format = cursor.charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) &&
           format.foreground().color() == themeColor(palette.colors.link);
}

std::vector<LinkRun> linkRuns(const QTextDocument& text, const Palette& palette)
{
    std::vector<LinkRun> runs;
    const QColor link = themeColor(palette.colors.link);
    for (QTextBlock block = text.firstBlock(); block.isValid(); block = block.next()) {
        // Runs follow the text's format fragments, so a link that is partly bold gives more than
        // one run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QUrl url(format.anchorHref(), QUrl::StrictMode);
            // An address without a scheme, such as "example.com", counts as relative and is left
            // out.
            if (!format.isAnchor() || !url.isValid() || url.isRelative()) {
                continue;
            }
            runs.push_back({it.fragment().text(), url, format.foreground().color() == link});
        }
    }
    return runs;
}

} // namespace tf::app::detail::probes
