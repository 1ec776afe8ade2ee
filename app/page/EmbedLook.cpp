/*
 * Builds a divider's look and works out the font, colour and strike of a card's title from its
 * kind and tick.
 */
#include "app/page/EmbedLook.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"

namespace tf::app {

EmbedLook EmbedLook::divider()
{
    EmbedLook look;
    look.kind = PageBlock::Kind::divider;
    return look;
}

kit::TextDisplay EmbedLook::attributedTitle(const Palette& palette) const
{
    kit::TextDisplay display;
    display.font = palette.font(14, QFont::Normal);
    // Only a subtask can be done here: a file with completed set keeps the primary colour and no
    // strike.
    const bool done = kind == PageBlock::Kind::subtask && completed;
    display.color = themeColor(kind == PageBlock::Kind::link ? palette.colors.link
            : done                                           ? palette.colors.fgSecondary
                                                             : palette.colors.fgPrimary);
    display.strike = done;
    return display;
}

} // namespace tf::app
