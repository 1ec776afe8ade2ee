#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tf::app {

// Whether a to-do's title fits its room as its font lays it out. Laying a
// title out is the dearest part of a row's facts, and most titles fit by
// far: a plain Latin title first meets an upper bound of its measure, its
// characters' own advances and an allowance beside each for what shaping
// does (kerning, ligatures), and only a title the bound leaves in doubt is
// laid out. Made once per report, for one font. Main thread only.
class TitleMeasure {
public:
    explicit TitleMeasure(const QFont& font);

    // Whether the title laid out, and `slack` beside it, take at most `room`.
    bool fits(const QString& title, double slack, double room) const;
    // The title's width laid out whole.
    double laidOut(const QString& title) const;
    // At least the title's laid-out width; none beyond the plain range or
    // for a font that spaces its letters or words.
    std::optional<double> bound(QStringView title) const;

private:
    // Up to the combining marks; the control characters apart.
    static constexpr char16_t plainEnd = 0x300;
    static bool plain(char16_t unit);

    QFontMetricsF metrics_;
    double allowance_;
    bool bounded_;
    // Each character's own advance as met, -1 before.
    mutable std::array<double, plainEnd> advances_;
};

} // namespace tf::app
