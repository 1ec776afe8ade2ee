#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

// Colours travel through the core as text: "#RRGGBB" with upper-case digits,
// or "rgba(r,g,b,a)" for a colour with alpha. Only drawing code turns a text
// into a drawing colour.
//
// Every result here hangs on double arithmetic in the order written, so the
// library is compiled without floating-point contraction: a fused
// multiply-add would move a stepped search by one step.
namespace tf::ColorSystem {

// A palette: entry key ("bg.base", "buttons", ...) to colour text.
using Palette = QMap<QString, QString>;

// Red, green and blue, each normally a whole number from 0 to 255.
using Components = std::array<double, 3>;

namespace M {

// The two linearisation thresholds of the sRGB transfer curve: the exact one
// (contrast, OKLab, the page divider) and the older WCAG one (the pill tint,
// the danger colour).
inline constexpr double thresholdExact = 0.04045;
inline constexpr double thresholdWcag = 0.03928;

// The contrast the page divider keeps against the raised background.
inline constexpr double pageRuleContrast = 1.6;

// Reads the pairs at positions 1, 3 and 5; the first character is skipped
// whatever it is, later ones are ignored, and a pair that is missing or not
// hexadecimal gives 0.
Components rgb(const QString& hex);
// Each component rounded with floor(x + 0.5), not clamped.
QString hex(const Components& c);
QString mix(const QString& a, const QString& b, double t);
QString alpha(const QString& hex, double a);
double luminance(const QString& hex, double threshold);
double contrast(const QString& a, const QString& b);
double contrast(const QString& a, const QString& b, double threshold);
double luma(const QString& hex);

std::array<double, 3> oklab(const QString& hex);
std::array<double, 3> oklchLinear(double lightness, double chroma, double hue);
double maxChroma(double lightness, double hue);
QString hexOklch(double lightness, double chroma, double hue);
QString mixOk(const QString& a, const QString& b, double t);

QString mixToContrast(const QString& base, const QString& target, double ratio);
QString nudge(const QString& base, const QString& target, double t0);

} // namespace M

// The seventeen basic entries, the twelve accents, and both in that order.
const QStringList& required();
const QStringList& accents();
const QStringList& variables();
// Each accent to the entry it falls back to.
const QMap<QString, QString>& fallback();

// The entry whose value an accent takes: the first accent on its chain that
// the palette sets, else the basic entry that ends the chain.
QString fallbackSource(const QString& accent, const Palette& palette);
// The most readable of white, the map's "fg.primary" and its "bg.sunken" on
// the background; on a tie the earlier one.
QString onColor(const Palette& map, const QString& background);
QString dangerColor(const Palette& map);

} // namespace tf::ColorSystem
