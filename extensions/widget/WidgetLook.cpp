/*
 * Derives the colours and font design of a drawing from the appearance recorded in a snapshot.
 * Light or dark affects only the colours; the font design is the same in both.
 */
#include "extensions/widget/WidgetLook.h"

namespace tf::widget {
namespace {

WidgetLook::Design designOf(Theme::Font font)
{
    switch (font) {
    case Theme::Font::rounded:
        return WidgetLook::Design::rounded;
    case Theme::Font::serif:
        return WidgetLook::Design::serif;
    case Theme::Font::mono:
        return WidgetLook::Design::monospaced;
    case Theme::Font::grotesk:
        // Grotesk has no design of its own here and shares the standard one, so the mapping cannot
        // be reversed.
        return WidgetLook::Design::standard;
    }
    return WidgetLook::Design::standard;
}

} // namespace

WidgetLook WidgetLook::from(const WidgetSnapshot& snapshot, bool dark)
{
    const Appearance appearance = snapshot.look();
    return {appearance.colors(dark), designOf(appearance.font)};
}

} // namespace tf::widget
