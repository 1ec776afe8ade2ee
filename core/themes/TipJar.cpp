/*
 * Holds the fixed list of tips on offer and builds the product ID under which each is looked up in
 * the store.
 */
#include "core/themes/TipJar.h"

namespace tf::TipJar {

const std::vector<Tier>& tiers()
{
    // Built once on first call, so references to its tiers stay valid afterwards.
    static const std::vector<Tier> all{
        {QStringLiteral("coffee"), QStringLiteral("A coffee"), QStringLiteral("\u2615\uFE0F"), QStringLiteral("3")},
        {QStringLiteral("lunch"), QStringLiteral("A lunch"), QStringLiteral("\U0001F96A"), QStringLiteral("8")},
        {QStringLiteral("thanks"), QStringLiteral("A big thank-you"), QStringLiteral("\U0001F49A"), QStringLiteral("20")},
    };
    return all;
}

QString productID(const QString& bundleID, const QString& tier)
{
    return bundleID + QStringLiteral(".tip.") + tier;
}

} // namespace tf::TipJar
