#pragma once

#include "core/themes/ColorSet.h"

#include <array>
#include <utility>

namespace tf {

// The fifty-three tokens every view and widget draws with, derived from one
// colour set: its dark flag, the twenty-nine resolved entries, two style
// flags and twenty-one computed colours. Every text is a hex or an alpha
// colour text. Obtain them through the colours cache, never by deriving.
struct ColorSet::Colors {
    bool dark = false;

    QString bgSunken;
    QString bgBase;
    QString bgRaised;
    QString bgSelected;
    QString borderSubtle;
    QString borderBase;
    QString borderSelected;
    QString fillBase;
    QString fillHover;
    QString fillPressed;
    QString solidBase;
    QString solidHover;
    QString onSolid;
    QString fgPrimary;
    QString fgSecondary;
    QString fgTertiary;
    QString fgDanger;
    QString buttons;
    QString navActive;
    QString navIcon;
    QString pills;
    QString filters;
    QString detailActions;
    QString ribbon;
    QString title;
    QString due;
    QString dueToday;
    QString link;
    QString navSelected;

    // Whether buttons and filters take the theme's accent or the neutral greys.
    bool accentButtons = false;
    bool accentFilters = false;

    QString btn;
    QString onBtn;
    QString btnOn;
    QString onBtnOn;
    QString filterOn;
    QString onFilterOn;
    QString onButtons;
    QString onPills;
    QString onRibbon;
    QString glass;
    QString rowDone;
    QString pillsTint;
    QString smartChipBg;
    QString smartRing;
    QString dropBg;
    QString fileIcon;
    QString toastBg;
    QString toastFg;
    QString scrim;
    QString widgetBg;
    QString pageRule;

    // The resolved entries, in the order of ColorSystem::variables().
    using Field = QString Colors::*;
    static const std::array<std::pair<const char*, Field>, 29>& entryFields();
    // The computed colours under their keys in the derived map ("danger" is fgDanger).
    static const std::array<std::pair<const char*, Field>, 22>& derivedFields();

    static Colors make(const ColorSet& set);
    // The style flags ("accent" or "neutral") and the computed colours by key.
    QMap<QString, QString> derived() const;

    bool operator==(const Colors&) const = default;
};

} // namespace tf
