#pragma once

// Test code only: the twelve entries a palette must give, with distinct
// values so that a token or fallback taken from the wrong entry shows; a
// white raised background and Classic's ink.

#include "core/themes/ColorSystem.h"

namespace tf::testing {

inline ColorSystem::Palette testPalette(const ColorSystem::Palette& extra = {})
{
    ColorSystem::Palette p{{"bg.sunken", "#E4E4E4"}, {"bg.base", "#F2F2F2"}, {"bg.raised", "#FFFFFF"},
        {"border.subtle", "#E8E8E8"}, {"border.base", "#E1E1E1"}, {"fill.base", "#DDDDDD"}, {"fill.hover", "#DBDBDB"},
        {"fill.pressed", "#D4D4D4"}, {"solid.base", "#E62E1E"}, {"fg.primary", "#2A2722"}, {"fg.secondary", "#6F6F6F"},
        {"fg.tertiary", "#8F8F8F"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

} // namespace tf::testing
