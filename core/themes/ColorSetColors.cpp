/*
 * Turns one colour set into the finished colours for drawing. make() resolves the set, copies the
 * entries into fields by way of entryFields(), then computes the remaining colours from those
 * fields, so the copying has to come first. Whether an accent was given by the theme or only fell
 * back is read from the set's own values. derived() lists the computed colours by key through
 * derivedFields().
 */
#include "core/themes/ColorSetColors.h"

namespace tf {
namespace {

using ColorSystem::Palette;
namespace M = ColorSystem::M;
using C = ColorSet::Colors;

} // namespace

// Each row ties a palette key to the member it fills. The array size must equal the number of
// rows: with a row too few the code still compiles, but make() would meet a null key and a null
// member pointer.
const std::array<std::pair<const char*, C::Field>, 29>& C::entryFields()
{
    static const std::array<std::pair<const char*, Field>, 29> table{{
        {"bg.sunken", &C::bgSunken},
        {"bg.base", &C::bgBase},
        {"bg.raised", &C::bgRaised},
        {"bg.selected", &C::bgSelected},
        {"border.subtle", &C::borderSubtle},
        {"border.base", &C::borderBase},
        {"border.selected", &C::borderSelected},
        {"fill.base", &C::fillBase},
        {"fill.hover", &C::fillHover},
        {"fill.pressed", &C::fillPressed},
        {"solid.base", &C::solidBase},
        {"solid.hover", &C::solidHover},
        {"on.solid", &C::onSolid},
        {"fg.primary", &C::fgPrimary},
        {"fg.secondary", &C::fgSecondary},
        {"fg.tertiary", &C::fgTertiary},
        {"fg.danger", &C::fgDanger},
        {"buttons", &C::buttons},
        {"navActive", &C::navActive},
        {"navIcon", &C::navIcon},
        {"pills", &C::pills},
        {"filters", &C::filters},
        {"detailActions", &C::detailActions},
        {"ribbon", &C::ribbon},
        {"title", &C::title},
        {"due", &C::due},
        {"dueToday", &C::dueToday},
        {"link", &C::link},
        {"navSelected", &C::navSelected},
    }};
    return table;
}

const std::array<std::pair<const char*, C::Field>, 22>& C::derivedFields()
{
    static const std::array<std::pair<const char*, Field>, 22> table{{
        {"btn", &C::btn},
        {"onBtn", &C::onBtn},
        {"btnOn", &C::btnOn},
        {"onBtnOn", &C::onBtnOn},
        {"filterOn", &C::filterOn},
        {"onFilterOn", &C::onFilterOn},
        {"onButtons", &C::onButtons},
        {"onPills", &C::onPills},
        {"onRibbon", &C::onRibbon},
        {"glass", &C::glass},
        {"rowDone", &C::rowDone},
        {"danger", &C::fgDanger},
        {"pillsTint", &C::pillsTint},
        {"smartChipBg", &C::smartChipBg},
        {"smartRing", &C::smartRing},
        {"dropBg", &C::dropBg},
        {"fileIcon", &C::fileIcon},
        {"toastBg", &C::toastBg},
        {"toastFg", &C::toastFg},
        {"scrim", &C::scrim},
        {"widgetBg", &C::widgetBg},
        {"pageRule", &C::pageRule},
    }};
    return table;
}

C C::make(const ColorSet& set)
{
    const Palette r = set.resolved();
    // r has the fallbacks filled in and can no longer tell a given accent from a borrowed one; p
    // holds only what the theme gave, so the contains() checks below ask p.
    const Palette& p = set.values();
    const auto on = [&r](const QString& background) { return ColorSystem::onColor(r, background); };
    C c;
    c.dark = set.dark();
    for (const auto& [key, field] : entryFields())
        c.*field = r.value(QString::fromLatin1(key));

    c.accentButtons = p.contains(QStringLiteral("buttons"));
    // The filters accent falls back to buttons, so a given buttons colour makes the filters
    // accented as well. It does not work the other way: with only filters given, the buttons stay
    // neutral.
    c.accentFilters = c.accentButtons || p.contains(QStringLiteral("filters"));

    if (c.accentButtons) {
        c.btn = c.buttons;
        c.btnOn = c.buttons;
        c.onBtn = on(c.buttons);
    } else {
        c.btn = c.fillBase;
        c.btnOn = c.fillPressed;
        c.onBtn = c.fgSecondary;
    }
    c.onBtnOn = c.onBtn;

    c.filterOn = c.accentFilters ? c.filters : c.fgSecondary;
    c.onFilterOn = on(c.filterOn);
    c.onButtons = on(c.buttons);
    c.onPills = on(c.pills);

    // A palette's "on.ribbon" counts only with its own "ribbon".
    if (p.contains(QStringLiteral("ribbon")))
        c.onRibbon = p.contains(QStringLiteral("on.ribbon")) ? p.value(QStringLiteral("on.ribbon")) : on(c.ribbon);
    else
        c.onRibbon = c.onSolid;

    c.glass = M::alpha(c.bgRaised, 0.78);
    c.rowDone = M::alpha(c.bgRaised, 0.6);
    c.pillsTint = M::nudge(c.bgRaised, c.pills, 0.1);
    // The last number is the share of the way towards the second colour: a fifth of the way from
    // bgRaised to buttons in dark mode, 12 per cent in light mode.
    c.smartChipBg = M::mix(c.bgRaised, c.buttons, c.dark ? 0.2 : 0.12);
    c.smartRing = M::alpha(c.buttons, 0.45);
    c.dropBg = M::alpha(c.buttons, 0.06);
    c.fileIcon = M::mix(c.fillBase, c.buttons, 0.1);
    // The toast stands out against the mode: a dark set gets a background 86 per cent of the way
    // to white with near-black text, a light set its text colour moved 35 per cent towards black,
    // with white text.
    c.toastBg = c.dark ? M::mix(c.bgRaised, QStringLiteral("#FFFFFF"), 0.86)
                       : M::mix(c.fgPrimary, QStringLiteral("#000000"), 0.35);
    c.toastFg = c.dark ? QStringLiteral("#141414") : QStringLiteral("#FFFFFF");
    c.scrim = M::alpha(c.bgBase, 0.55);
    // Two mixes in a row: 45 per cent of the way from bgBase to bgRaised, then from there 8 per
    // cent (dark) or 5 per cent (light) towards buttons.
    c.widgetBg = M::mix(M::mix(c.bgBase, c.bgRaised, 0.45), c.buttons, c.dark ? 0.08 : 0.05);
    c.pageRule = M::mixToContrast(c.bgRaised, c.fgPrimary, M::pageRuleContrast);
    return c;
}

QMap<QString, QString> C::derived() const
{
    const auto style = [](bool accent) { return accent ? QStringLiteral("accent") : QStringLiteral("neutral"); };
    QMap<QString, QString> out{
        {QStringLiteral("buttonStyle"), style(accentButtons)},
        {QStringLiteral("filterStyle"), style(accentFilters)},
    };
    for (const auto& [key, field] : derivedFields())
        out.insert(QString::fromLatin1(key), this->*field);
    return out;
}

} // namespace tf
