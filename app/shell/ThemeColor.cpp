/*
 * Turns a theme's colour text into a QColor and falls back to the palette's window text colour
 * when the text does not fit. Hex texts go through ColorSystem; others are cut at their
 * parentheses, split at commas and reduced to the pieces that are numbers. Both ways end in one
 * clamping conversion. themeColor keeps the results in a process-wide hash, fallback colours
 * included, so a fallback once kept does not follow a later palette change.
 */
#include "app/shell/ThemeColor.h"

#include "core/model/values/Text.h"
#include "core/themes/ColorSystem.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tf::app {
namespace {

QColor labelColor()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

double unit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Red, green and blue come on a scale of 0 to 255, alpha on 0 to 1. Clamping takes a red of 300 to
// 1.0 and an alpha of -1 to 0.0.
QColor colorOf(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(float(unit(red / 255)), float(unit(green / 255)), float(unit(blue / 255)), float(unit(alpha)));
}

// The text between the first "(" and the first ")" after it, or the end.
QStringView parenthesised(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        return {};
    }
    const QStringView rest = QStringView(text).mid(open + 1);
    const qsizetype close = rest.indexOf(QLatin1Char(')'));
    return close < 0 ? rest : rest.left(close);
}

// A piece that is a number and nothing else; pieces that are not are left out.
std::optional<double> number(QStringView piece)
{
    const QString trimmed = Text::trimmedSpacesAndTabs(piece.toString());
    // White space still inside the piece after trimming, as in "1 2", refuses it.
    if (trimmed.isEmpty() || std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); })) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QColor parseThemeColor(const QString& text)
{
    if (text.startsWith(QLatin1Char('#'))) {
        if (text.size() < 7) {
            return labelColor();
        }
        const ColorSystem::Components rgb = ColorSystem::M::rgb(text);
        return colorOf(rgb[0], rgb[1], rgb[2], 1);
    }
    std::vector<double> numbers;
    // Refused pieces are left out before the count is taken, so "10,x,20,30,0.5" still gives four
    // numbers while "1 2,3,4,0.5" gives only three.
    for (QStringView piece : parenthesised(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<double> n = number(piece)) {
            numbers.push_back(*n);
        }
    }
    if (numbers.size() != 4) {
        return labelColor();
    }
    return colorOf(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QHash<QString, QColor>& themeColorCache()
{
    static QHash<QString, QColor> cache;
    return cache;
}

QColor themeColor(const QString& text)
{
    QHash<QString, QColor>& cache = themeColorCache();
    const auto found = cache.constFind(text);
    if (found != cache.constEnd()) {
        return *found;
    }
    // Returned by value: an entry may move when a later insert grows the hash.
    return *cache.insert(text, parseThemeColor(text));
}

} // namespace tf::app
