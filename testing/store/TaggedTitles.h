#pragma once

#include "core/model/values/Text.h"

#include <QString>

#include <vector>

namespace tf::testing {

// Titles whose tags fold case outside ASCII's, run on past a tag into what
// is no tag, start at a "#" that is no tag's, or spell a tag's letters
// through characters outside ASCII that lowercase into them.
inline std::vector<QString> taggedTitles()
{
    return {
        QStringLiteral("#home"),
        QStringLiteral("Buy #Home now"),
        QStringLiteral("Ends #HOME\u2026 there"),
        QStringLiteral("#home#work"),
        QStringLiteral("Wide\u3000#home space"),
        QStringLiteral("x#home and (#home)"),
        QStringLiteral("#homework"),
        QStringLiteral("#hom"),
        QStringLiteral("#\u212Aey by the Kelvin sign"),
        QStringLiteral("#KEY"),
        QStringLiteral("#k\u212Ak\u212Ay"),
        QStringLiteral("#\u0130stanbul"),
        QStringLiteral("#istanbul"),
        QStringLiteral("#CAF\u00C9"),
        QStringLiteral("#caf\u00E9 and #Caf\u00E9s"),
        QStringLiteral("#\u65E5\u672C"),
        QStringLiteral("#to_do and #to-do"),
        QStringLiteral("#toxdo"),
        QStringLiteral("no tag at all"),
    };
}

// The tags looked for among them (lowercased), one of them held by none.
inline std::vector<QString> tagsOfTitles()
{
    return {QStringLiteral("home"), QStringLiteral("homework"), QStringLiteral("hom"), QStringLiteral("key"),
        QStringLiteral("kkkky"), Text::lowercased(QStringLiteral("\u0130stanbul")), QStringLiteral("istanbul"),
        QStringLiteral("caf\u00E9"), QStringLiteral("caf\u00E9s"), QStringLiteral("\u65E5\u672C"),
        QStringLiteral("work"), QStringLiteral("to_do"), QStringLiteral("to-do"), QStringLiteral("nothing")};
}

} // namespace tf::testing
