#pragma once

#include "core/handoff/WidgetSnapshot.h"
#include "core/themes/ColorSetColors.h"

namespace tf::widget {

// The colours and font design of one drawing: the theme the main program
// recorded in the snapshot, in the desktop's light or dark.
struct WidgetLook {
    enum class Design { rounded, serif, monospaced, standard };

    ColorSet::Colors colors;
    Design design = Design::rounded;

    static WidgetLook from(const WidgetSnapshot& snapshot, bool dark);
};

} // namespace tf::widget
