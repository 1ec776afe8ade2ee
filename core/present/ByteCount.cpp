/*
 * Formats a byte count in decimal units, 1000 to a step, with the locale's digits. Counts below
 * 1000 are written in bytes, and larger ones climb the unit table until the rounded value fits.
 */
#include "core/present/ByteCount.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace tf::ByteCount {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ByteCount", text);
}

struct Unit {
    const char* name;
    int decimals;
};

constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

QString number(double value, int decimals, const QLocale& locale)
{
    QString text = locale.toString(value, 'f', decimals);
    // Strips trailing zeros, so 1.50 becomes 1.5 and 2.00 becomes 2. Without this condition a
    // whole 100 would shrink to 1.
    if (decimals > 0) {
        const QString point = locale.decimalPoint();
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

} // namespace

QString file(std::int64_t bytes, const QLocale& locale)
{
    if (bytes == 0)
        return tr("Zero KB");
    const double magnitude = std::fabs(static_cast<double>(bytes));
    if (magnitude < 1000) {
        const QString count = locale.toString(static_cast<qlonglong>(bytes));
        return magnitude == 1 ? tr("%1 byte").arg(count) : tr("%1 bytes").arg(count);
    }
    double value = static_cast<double>(bytes) / 1000;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const double scale = std::pow(10.0, units[i].decimals);
        const double rounded = std::round(std::fabs(value) * scale) / scale;
        // Tests the rounded value, not the raw one: 999950 bytes would round to 1000 KB, so it
        // moves on and becomes 1 MB. The last unit accepts whatever is left.
        if (rounded < 1000 || i + 1 == units.size())
            return number(std::copysign(rounded, value), units[i].decimals, locale) + QLatin1Char(' ')
                + QLatin1String(units[i].name);
        value /= 1000;
    }
    return {};
}

} // namespace tf::ByteCount
