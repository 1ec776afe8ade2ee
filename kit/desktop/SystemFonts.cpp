#include "kit/desktop/SystemFonts.h"

#include <QFontDatabase>
#include <QRegularExpression>

namespace tf::kit {
namespace {

QFont sized(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Asked once: the installed families do not change while the program runs.
const std::optional<QString>& installedRoundedFamily()
{
    static const std::optional<QString> family = SystemFonts::roundedFamily(QFontDatabase::families());
    return family;
}

} // namespace

QFont SystemFonts::plain(int pixelSize, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), pixelSize, weight);
}

QFont SystemFonts::rounded(int pixelSize, QFont::Weight weight)
{
    QFont font = plain(pixelSize, weight);
    if (const std::optional<QString>& family = installedRoundedFamily()) {
        font.setFamilies({*family});
    }
    return font;
}

QFont SystemFonts::serif(int pixelSize, QFont::Weight weight)
{
    QFont font = plain(pixelSize, weight);
    font.setFamilies({QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    return font;
}

QFont SystemFonts::mono(int pixelSize, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixelSize, weight);
}

QFont SystemFonts::emoji(int pixelSize)
{
    QFont font = plain(pixelSize, QFont::Normal);
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    return font;
}

std::optional<QString> SystemFonts::roundedFamily(const QStringList& families)
{
    static const QRegularExpression word(QStringLiteral("\\bRounded\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& family : families) {
        if (word.match(family).hasMatch()) {
            return family;
        }
    }
    return std::nullopt;
}

} // namespace tf::kit
