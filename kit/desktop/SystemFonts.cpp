#include "kit/desktop/SystemFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>

#include <algorithm>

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

// A family that draws Latin text under its own name: the database also
// lists fontconfig's aliases ("Monospace"), which stand for another face.
bool isOwnLatinFace(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)
        && QFontInfo(QFont(family)).family() == family;
}

// The desktop's fixed font when its face keeps one pitch; fontconfig may
// choose one that does not (Noto Sans Mono declares no spacing), and code
// set in it would not line up.
const QFont& fixedPitchFont()
{
    static const QFont font = [] {
        QFont desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (QFontInfo(desktop).fixedPitch()) {
            return desktop;
        }
        const QStringList families = QFontDatabase::families();
        const auto fixed = std::find_if(families.begin(), families.end(), [](const QString& family) {
            return QFontDatabase::isFixedPitch(family) && isOwnLatinFace(family);
        });
        if (fixed != families.end()) {
            desktop.setFamilies({*fixed});
        }
        return desktop;
    }();
    return font;
}

// The face fontconfig ranks first for the serif style, named as itself.
const QString& serifFamily()
{
    static const QString family = [] {
        QFont font;
        font.setStyleHint(QFont::Serif);
        return font.defaultFamily();
    }();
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
    font.setFamilies({serifFamily()});
    font.setStyleHint(QFont::Serif);
    return font;
}

QFont SystemFonts::mono(int pixelSize, QFont::Weight weight)
{
    return sized(fixedPitchFont(), pixelSize, weight);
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
