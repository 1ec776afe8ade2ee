#pragma once

#include "core/present/MemberName.h"

#include <QString>

#include <vector>

namespace tf::app {
class AppModel;
}

namespace tf::app::detail {

// One person (or agent) a to-do can be assigned to.
struct AssignChoice {
    QString id;
    // As shown on one line: "Scout (Ann)", or the name alone.
    QString name;
    MemberName member;

    bool operator==(const AssignChoice&) const = default;
};

// Who a to-do of the list can be assigned to: the user first (as "Me"),
// then the list's people in the store's order; in a private list with at
// most one other person, also the user's own agents. Store errors shrink
// the offer, at worst to the user alone; it never fails.
std::vector<AssignChoice> assignChoices(const QString& listID, AppModel& model);

} // namespace tf::app::detail
