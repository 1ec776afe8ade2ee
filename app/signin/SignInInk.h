#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tf::app {

struct Palette;

// The eight colours of the sign-in window, derived from the palette's colour
// set: one recipe for dark sets, one for light ones.
struct SignInInk {
    QColor form;
    QColor secondary;
    QColor tertiary;
    QColor paper;
    QColor glow;
    QColor highlight;
    QColor tagline;
    QColor iconShadow;

    static SignInInk make(const Palette& palette);

    // The colour of `token` turned by `hue` degrees, as "#RRGGBB". Without a
    // saturation it keeps its own saturation and brightness; with one it
    // takes that saturation at full brightness.
    static QString shifted(const QString& token, double hue, std::optional<double> saturation);
};

} // namespace tf::app
