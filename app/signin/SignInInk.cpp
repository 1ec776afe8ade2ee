/*
 * Derives the colours of the sign-in window from a theme palette, with separate recipes for dark
 * and light. Mixing and hue shifts work on colour strings, and the results become QColor values
 * only at the end, some with an alpha. SignInArt takes its paper, glows, tagline and icon shadow
 * from the result.
 */
#include "app/signin/SignInInk.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "core/themes/ColorSystem.h"

#include <cmath>

namespace tf::app {
namespace {

QString mix(const QString& a, const QString& b, double t)
{
    return ColorSystem::M::mix(a, b, t);
}

QColor withAlpha(const QString& text, double alpha)
{
    QColor color = themeColor(text);
    color.setAlphaF(float(alpha));
    return color;
}

SignInInk darkInk(const ColorSet::Colors& c)
{
    const QString formText = mix(c.bgRaised, c.solidBase, 0.04);
    // Turns the accent's hue back by 10 degrees and, with no saturation given, keeps its
    // saturation and brightness.
    const QString glowText = SignInInk::shifted(c.solidBase, -10, std::nullopt);
    SignInInk ink;
    ink.form = themeColor(formText);
    // Secondary and tertiary text are mixed with the form's own colour, so that one has to be
    // worked out first.
    ink.secondary = themeColor(mix(c.fgPrimary, formText, 0.45));
    ink.tertiary = themeColor(mix(c.fgPrimary, formText, 0.62));
    ink.paper = themeColor(mix(mix(c.bgSunken, QStringLiteral("#000000"), 0.5), glowText, 0.17));
    ink.glow = withAlpha(glowText, 0.34);
    ink.highlight = withAlpha(c.solidBase, 0.42);
    ink.tagline = themeColor(mix(c.fgPrimary, mix(c.bgSunken, glowText, 0.2), 0.25));
    ink.iconShadow = QColor(0, 0, 0);
    ink.iconShadow.setAlphaF(0.5f);
    return ink;
}

SignInInk lightInk(const ColorSet::Colors& c)
{
    // Giving a saturation also raises the brightness to full, so both light glows stay luminous
    // even for a dark accent.
    const QString glowText = SignInInk::shifted(c.solidBase, 13, 0.64);
    const QString highlightText = SignInInk::shifted(c.solidBase, 33, 0.45);
    SignInInk ink;
    ink.form = themeColor(c.bgRaised);
    ink.secondary = themeColor(c.fgSecondary);
    ink.tertiary = themeColor(c.fgTertiary);
    ink.paper = themeColor(mix(c.bgBase, highlightText, 0.05));
    ink.glow = withAlpha(glowText, 0.4);
    ink.highlight = withAlpha(highlightText, 0.7);
    ink.tagline = themeColor(mix(c.fgPrimary, c.fgSecondary, 0.35));
    ink.iconShadow = withAlpha(mix(c.solidBase, QStringLiteral("#000000"), 0.5), 0.14);
    return ink;
}

} // namespace

SignInInk SignInInk::make(const Palette& palette)
{
    return palette.colors.dark ? darkInk(palette.colors) : lightInk(palette.colors);
}

// Turns the hue by `hue` degrees and returns upper-case #RRGGBB text. For #0000FF, 13 and 0.64 the
// hue goes from 240 to 253 degrees, which is sector 4 with f about 0.217, and the result is
// #7F5CFF.
QString SignInInk::shifted(const QString& token, double hue, std::optional<double> saturation)
{
    const QColor rgb = themeColor(token).toRgb();
    float h = 0;
    float s = 0;
    float b = 0;
    rgb.getHsvF(&h, &s, &b);
    // A grey has no hue of its own: it turns from red.
    const double from = h < 0 ? 0.0 : double(h);
    // Adding 1 and dropping the whole part wraps the hue into one turn. Red turned by -10 degrees
    // gives -0.028, which becomes 0.972.
    double turned = from + hue / 360.0 + 1.0;
    turned -= std::floor(turned);
    const double newS = saturation ? *saturation : double(s);
    const double newB = saturation ? 1.0 : double(b);
    // QColor keeps 16 bits a channel; the arithmetic of the shift is done here.
    const double h6 = turned * 6.0;
    // The remainder keeps the sector within 0 to 5 should rounding bring h6 up to 6.
    const int sector = int(std::floor(h6)) % 6;
    const double f = h6 - std::floor(h6);
    const double p = newB * (1 - newS);
    const double q = newB * (1 - newS * f);
    const double t = newB * (1 - newS * (1 - f));
    double r = 0;
    double g = 0;
    double bl = 0;
    switch (sector) {
    case 0: r = newB; g = t; bl = p; break;
    case 1: r = q; g = newB; bl = p; break;
    case 2: r = p; g = newB; bl = t; break;
    case 3: r = p; g = q; bl = newB; break;
    case 4: r = t; g = p; bl = newB; break;
    default: r = newB; g = p; bl = q; break;
    }
    // Rounds to the nearest step instead of cutting off, and the padding below keeps two digits
    // for values under 16.
    auto byte = [](double v) { return int(std::round(v * 255.0)); };
    return QStringLiteral("#%1%2%3")
        .arg(byte(r), 2, 16, QLatin1Char('0'))
        .arg(byte(g), 2, 16, QLatin1Char('0'))
        .arg(byte(bl), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tf::app
