#pragma once

#include <QString>

namespace tf {

// How a claim on an agent's work item ended: made (with the server's id of
// the claim, empty when the reply carried none), or refused because someone
// already has the item.
struct ClaimResult {
    enum class Kind { claimed, taken };

    Kind kind = Kind::taken;
    // Empty for a taken item.
    QString id;

    static ClaimResult claimed(QString id) { return {Kind::claimed, std::move(id)}; }
    static ClaimResult taken() { return {Kind::taken, {}}; }

    bool operator==(const ClaimResult&) const = default;
};

} // namespace tf
