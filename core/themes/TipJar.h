#pragma once

#include <QString>

#include <vector>

// The three sizes of tip. A tip unlocks nothing: nothing reads whether or
// what anyone tipped.
namespace tf::TipJar {

struct Tier {
    // The product identifier's last part.
    QString id;
    QString label;
    QString symbol;
    // Whole US dollars, shown when the store has no price.
    QString usd;
    bool operator==(const Tier&) const = default;
};

// Coffee, lunch, a big thank-you.
const std::vector<Tier>& tiers();

// bundleID + ".tip." + the tier's id (".tip.coffee" without a bundle id).
QString productID(const QString& bundleID, const QString& tier);

} // namespace tf::TipJar
