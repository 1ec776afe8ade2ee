/*
 * Turns outline segments into SVG path data: svg visits the segments in order, numbers joins a
 * letter with its values, and number formats each value. A Move to 1, 2.5 followed by a Close
 * gives "M1 2.5Z".
 */
#include "core/present/PathSegment.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace tf::PathSegment {

namespace {

QString numbers(char letter, std::initializer_list<double> values)
{
    QString out{QLatin1Char(letter)};
    bool first = true;
    for (double v : values) {
        if (!first)
            out += QLatin1Char(' ');
        out += number(v);
        first = false;
    }
    return out;
}

} // namespace

QString number(double value)
{
    // Negative zero is a whole number too and reads "0".
    if (value == 0)
        return QStringLiteral("0");
    // Fixed notation of the largest double takes 309 digits and a sign, so every whole value fits.
    char buffer[512];
    const bool whole = std::round(value) == value;
    // Precision 0 in fixed format keeps large whole values free of an exponent.
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    // Seventeen significant digits still read back as the same double.
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    // to_chars writes no terminating zero, so the length comes from the returned pointer.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString svg(const std::vector<Segment>& segments)
{
    QString out;
    for (const Segment& s : segments) {
        // There is no catch-all lambda, so a new Segment case fails to compile until it is handled
        // here.
        out += std::visit(Overloaded{
                              [](const Move& m) { return numbers('M', {m.x, m.y}); },
                              [](const Line& l) { return numbers('L', {l.x, l.y}); },
                              [](const Quad& q) { return numbers('Q', {q.cx, q.cy, q.x, q.y}); },
                              [](const Cubic& c) { return numbers('C', {c.c1x, c.c1y, c.c2x, c.c2y, c.x, c.y}); },
                              [](const Close&) { return QStringLiteral("Z"); },
                          },
            s);
    }
    return out;
}

} // namespace tf::PathSegment
