#pragma once

#include "core/activity/IDOrder.h"
#include "core/activity/WatchEvent.h"

#include <QString>

#include <optional>
#include <set>

namespace tf {

// Which events a watcher wants. An absent field lets everything through; a
// present but empty set lets nothing through (invitations still pass an
// empty list set) and gives another key.
struct WatchFilter {
    // Invitations pass whatever the lists.
    std::optional<std::set<QString, IDOrder>> listIDs;
    std::optional<std::set<WatchEvent::Kind>> kinds;
    std::optional<std::set<QString, IDOrder>> byIDs;
    std::optional<QString> notByID;
    std::optional<std::set<QString, IDOrder>> assigneeIDs;

    // The 64-bit FNV-1a hash of "lists=…;kinds=…;by=…;not=…;to=…" (members
    // sorted and joined by ",", an absent field "*") as lower-case hex
    // without leading zeros: the same on every device, whatever the order
    // the members were added in.
    QString key() const;
    bool matches(const WatchEvent& event) const;

    bool operator==(const WatchFilter&) const = default;
};

} // namespace tf
