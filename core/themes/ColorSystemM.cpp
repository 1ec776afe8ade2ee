/*
 * Reads colour texts into components, computes on them in doubles and writes them back as texts.
 * Operations that take a text read it through rgb, and those that give an opaque colour end in
 * hex, so each result is rounded to whole components before another step can use it. The OKLCH
 * path runs from lightness, chroma and hue to linear light, lowers the chroma where sRGB cannot
 * show it, and then encodes. The two searches at the end measure the contrast of the rounded text,
 * the one that would be returned. No state is kept between calls.
 */
#include "core/themes/ColorSystem.h"

#include "core/model/values/Text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tf::ColorSystem::M {
namespace {

constexpr double pi = std::numbers::pi;

// The first seven characters of the text (fewer when it is shorter). Colour
// texts are plain ASCII, where a character is one code unit; anything else is
// split into user-perceived characters so that positions count as written.
QList<QStringView> leadingCharacters(const QString& text)
{
    // The views point into the caller's text, which must outlive the list.
    QList<QStringView> out;
    // Control characters take the slow path as well, because CR followed by LF is one grapheme.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    if (plain) {
        for (qsizetype i = 0; i < text.size() && out.size() < 7; ++i)
            out.push_back(QStringView(text).mid(i, 1));
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (out.size() < 7) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        out.push_back(QStringView(text).mid(start, end - start));
        start = end;
    }
    return out;
}

// A letter with a combining accent spans several code units and is no digit; -1 keeps that apart
// from the digit 0.
int hexDigit(QStringView character)
{
    if (character.size() != 1)
        return -1;
    return Text::hexDigitValue(character.front()).value_or(-1);
}

// Whole components fall on the same side of both thresholds: 10 / 255 is about 0.0392 and 11 / 255
// about 0.0431.
double linearised(double c, double threshold)
{
    return c <= threshold ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Negative input takes the straight branch, so pow never gets a negative base.
double encoded(double c)
{
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

bool inGamut(const std::array<double, 3>& linear)
{
    return std::all_of(linear.begin(), linear.end(), [](double c) { return c >= -0.0001 && c <= 1.0001; });
}

// Writes the shortest digits that read back as the same double, whatever the locale, so 0.78 stays
// "0.78".
QString decimal(double x)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

Components rgb(const QString& hex)
{
    const QList<QStringView> characters = leadingCharacters(hex);
    Components out{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const qsizetype at = 1 + 2 * k;
        if (at + 1 >= characters.size())
            break;
        const int high = hexDigit(characters[at]);
        const int low = hexDigit(characters[at + 1]);
        if (high >= 0 && low >= 0)
            out[k] = high * 16 + low;
    }
    return out;
}

QString hex(const Components& c)
{
    QString out = QStringLiteral("#");
    for (double x : c) {
        const double rounded = std::floor(x + 0.5);
        // Producers keep components within 0 to 255; a value no integer can
        // hold is written as 0 rather than converted undefinedly.
        const long long whole = std::isfinite(rounded) && std::fabs(rounded) < 1e15 ? static_cast<long long>(rounded) : 0;
        // Padding turns 5 into "05" but cuts nothing off: 256 would come out as "100" and lengthen
        // the text.
        out += QString::number(whole, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

QString mix(const QString& a, const QString& b, double t)
{
    const Components x = rgb(a);
    const Components y = rgb(b);
    Components out{};
    for (int k = 0; k < 3; ++k)
        out[k] = (y[k] - x[k]) * t + x[k];
    return hex(out);
}

QString alpha(const QString& hex, double a)
{
    const Components c = rgb(hex);
    QString out = QStringLiteral("rgba(");
    for (double x : c)
        out += QString::number(static_cast<long long>(x)) + u',';
    const bool whole = a == std::round(a) && std::fabs(a) < 1e15;
    out += whole ? QString::number(static_cast<long long>(a)) : decimal(a);
    return out + u')';
}

double luminance(const QString& hex, double threshold)
{
    const Components c = rgb(hex);
    const double r = linearised(c[0] / 255, threshold);
    const double g = linearised(c[1] / 255, threshold);
    const double b = linearised(c[2] / 255, threshold);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// Taking the larger luminance first makes the order of the colours irrelevant, and 0.05 keeps the
// divisor above zero: white and black give 1.05 / 0.05 = 21.
double contrast(const QString& a, const QString& b, double threshold)
{
    const double la = luminance(a, threshold);
    const double lb = luminance(b, threshold);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double contrast(const QString& a, const QString& b)
{
    return contrast(a, b, thresholdExact);
}

// Weighs the encoded components without linearising them: #808080 gives about 0.50 here, but about
// 0.22 as luminance.
double luma(const QString& hex)
{
    const Components c = rgb(hex);
    return 0.2126 * c[0] / 255 + 0.7152 * c[1] / 255 + 0.0722 * c[2] / 255;
}

std::array<double, 3> oklab(const QString& hex)
{
    const Components c = rgb(hex);
    const double r = linearised(c[0] / 255, thresholdExact);
    const double g = linearised(c[1] / 255, thresholdExact);
    const double b = linearised(c[2] / 255, thresholdExact);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
        1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
        0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Takes the hue in degrees and undoes the oklab steps: inverse matrix, cubes in place of cube
// roots, then linear channels that may lie outside 0 to 1.
std::array<double, 3> oklchLinear(double lightness, double chroma, double hue)
{
    const double a = chroma * std::cos(hue * pi / 180);
    const double b = chroma * std::sin(hue * pi / 180);
    const double l0 = lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double m0 = lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double s0 = lightness - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l0 * l0 * l0;
    const double m = m0 * m0 * m0;
    const double s = s0 * s0 * s0;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
        -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
        -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

double maxChroma(double lightness, double hue)
{
    if (lightness <= 0 || lightness >= 1)
        return 0;
    // Bisection keeps low at 0 or at a chroma that passed the gamut test; 18 halvings narrow 0.4
    // to about 0.0000015.
    double low = 0;
    double high = 0.4;
    for (int round = 0; round < 18; ++round) {
        const double mid = (low + high) * 0.5;
        if (inGamut(oklchLinear(lightness, mid, hue)))
            low = mid;
        else
            high = mid;
    }
    return low;
}

QString hexOklch(double lightness, double chroma, double hue)
{
    const double l = std::clamp(lightness, 0.0, 1.0);
    const double c = std::max(chroma, 0.0);
    std::array<double, 3> linear = oklchLinear(l, c, hue);
    if (!inGamut(linear))
        linear = oklchLinear(l, maxChroma(l, hue), hue);
    // The inner clamp removes the slack that inGamut allows before the channel is encoded.
    Components out{};
    for (int k = 0; k < 3; ++k)
        out[k] = std::clamp(encoded(std::clamp(linear[k], 0.0, 1.0)), 0.0, 1.0) * 255;
    return hex(out);
}

QString mixOk(const QString& a, const QString& b, double t)
{
    const std::array<double, 3> x = oklab(a);
    const std::array<double, 3> y = oklab(b);
    const double l = (y[0] - x[0]) * t + x[0];
    const double oa = (y[1] - x[1]) * t + x[1];
    const double ob = (y[2] - x[2]) * t + x[2];
    const double chroma = std::sqrt(oa * oa + ob * ob);
    // atan2 gives -180 to 180, so -90 becomes 270.
    const double hue = std::fmod(std::atan2(ob, oa) * 180 / pi + 360, 360);
    return hexOklch(l, chroma, hue);
}

// t advances by repeated addition, so the last t tried may be a hair off the
// decimal it stands for; the colours depend on exactly that.
QString mixToContrast(const QString& base, const QString& target, double ratio)
{
    // The first try is already a tenth of the way. When the ratio is out of reach, as with two
    // equal colours, the loop ends once t is no longer below 1.
    double t = 0.1;
    while (true) {
        if (contrast(mix(base, target, t), base) >= ratio)
            break;
        t += 0.01;
        if (!(t < 1))
            break;
    }
    return mix(base, target, t);
}

QString nudge(const QString& base, const QString& target, double t0)
{
    // A t0 of 0.3 or more skips the search and is mixed as it stands.
    double t = t0;
    while (t < 0.3) {
        if (contrast(mix(base, target, t), base, thresholdWcag) >= 1.08)
            break;
        t += 0.01;
    }
    return mix(base, target, t);
}

} // namespace tf::ColorSystem::M
