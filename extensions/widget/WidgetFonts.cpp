/*
 * Turns a text style and a design into a QFont for the widget views: one table gives the pixel
 * size, one rule the weight, and the design picks which SystemFonts call receives both.
 */
#include "extensions/widget/WidgetFonts.h"

#include "kit/desktop/SystemFonts.h"

namespace tf::widget::WidgetFonts {
namespace {

int pixelSize(Style style)
{
    switch (style) {
    case Style::headline:
        return 14;
    case Style::subheadline:
        return 13;
    case Style::caption2:
        return 10;
    case Style::largeTitle:
        return 30;
    }
    // Reached only by a value outside the four enumerators. Leaving out a default case lets the
    // compiler warn when a style is added without a size.
    return 13;
}

QFont::Weight weight(Style style)
{
    return style == Style::headline ? QFont::DemiBold : QFont::Normal;
}

} // namespace

QFont font(Style style, WidgetLook::Design design)
{
    const int px = pixelSize(style);
    switch (design) {
    case WidgetLook::Design::rounded:
        return kit::SystemFonts::rounded(px, weight(style));
    case WidgetLook::Design::serif:
        return kit::SystemFonts::serif(px, weight(style));
    case WidgetLook::Design::monospaced:
        return kit::SystemFonts::mono(px, weight(style));
    case WidgetLook::Design::standard:
        return kit::SystemFonts::plain(px, weight(style));
    }
    return kit::SystemFonts::plain(px, weight(style));
}

QFont emoji(Style style)
{
    return kit::SystemFonts::emoji(pixelSize(style));
}

} // namespace tf::widget::WidgetFonts
