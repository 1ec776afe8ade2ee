/*
 * Keeps one font design for the whole process and reads it at each activityFont call, so fonts
 * made earlier keep the design they were built with.
 */
#include "app/settings/ActivityFont.h"

#include "app/shell/Palette.h"

namespace tf::app {

namespace {

Theme::Font& design()
{
    static Theme::Font shared = Theme::Font::grotesk;
    return shared;
}

} // namespace

QFont activityFont(double size, QFont::Weight weight)
{
    return Palette::font(design(), size, weight);
}

void setActivityFontDesign(Theme::Font value)
{
    design() = value;
}

Theme::Font activityFontDesign()
{
    return design();
}

} // namespace tf::app
