#pragma once

#include "core/themes/Appearance.h"
#include "core/themes/ColorSetColors.h"

#include <QFont>

namespace tf {
class Store;
}

namespace tf::app {

// What every view draws with: the user's look and the colour tokens of the
// set in force now, light or dark. A plain value; views read a token text
// from `colors` and turn it into a colour with themeColor().
struct Palette {
    Appearance appearance;
    ColorSet::Colors colors;

    // The user's look from the store's settings, and its light or dark set by
    // the mode and, for the mode system, the desktop's state.
    static Palette make(const Store& store, bool systemDark);
    static Palette make(Appearance appearance, bool systemDark);

    // The desktop's font in the look's design, at a size in pixels: grotesk
    // is the plain font as it stands; rounded falls back to it where no
    // rounded family is installed.
    QFont font(double size, QFont::Weight weight) const;
    static QFont font(Theme::Font design, double size, QFont::Weight weight);

    // The look views drew with, as theme name, font word and "dark" or
    // "light" joined by "/": a view drawn under another key is stale.
    QString drawnKey() const;

    bool operator==(const Palette&) const = default;
};

} // namespace tf::app
