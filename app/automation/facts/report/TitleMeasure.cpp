#include "app/automation/facts/report/TitleMeasure.h"

#include <QChar>

namespace tf::app {

namespace {

// Shaping Latin text moves a glyph by its kerning and joins a few into
// ligatures; neither comes near a fifth of the line's height a character.
constexpr double shapingShare = 0.2;

} // namespace

TitleMeasure::TitleMeasure(const QFont& font)
    : metrics_(font),
      allowance_(shapingShare * metrics_.height()),
      bounded_(font.letterSpacing() == 0 && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase)
{
    advances_.fill(-1);
}

bool TitleMeasure::fits(const QString& title, double slack, double room) const
{
    if (const std::optional<double> most = bound(title); most && *most + slack <= room) {
        return true;
    }
    return laidOut(title) + slack <= room;
}

double TitleMeasure::laidOut(const QString& title) const
{
    return metrics_.horizontalAdvance(title);
}

std::optional<double> TitleMeasure::bound(QStringView title) const
{
    if (!bounded_) {
        return std::nullopt;
    }
    double most = 0;
    for (const QChar c : title) {
        const char16_t unit = c.unicode();
        if (!plain(unit)) {
            return std::nullopt;
        }
        double& advance = advances_[unit];
        if (advance < 0) {
            advance = metrics_.horizontalAdvance(c);
        }
        most += advance + allowance_;
    }
    return most;
}

bool TitleMeasure::plain(char16_t unit)
{
    // The soft hyphen shows only where a line breaks.
    return unit >= 0x20 && unit < plainEnd && (unit < 0x7F || unit > 0x9F) && unit != 0xAD;
}

} // namespace tf::app
