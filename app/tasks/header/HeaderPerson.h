#pragma once

#include "core/net/ListPresence.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tf::app {

// Who the list header shows beside the title: the other members of the
// list, those present first, at most a few, and the token that tells
// whether the drawn row still matches.
struct HeaderPerson {
    enum class Presence { here, idle, away };

    QString userID;
    Presence presence = Presence::away;

    bool operator==(const HeaderPerson&) const = default;

    // How many avatars the header shows at most.
    static constexpr int shownAtMost = 3;

    // A person is idle only when every one of their presence entries is.
    static Presence presenceOf(const QString& userID, const std::vector<ListPresence::Person>& present);
    // Active, then idle, then away; ties by user id; the first few kept.
    static std::vector<HeaderPerson> ordered(const QStringList& others,
        const std::vector<ListPresence::Person>& present);
    // "id:here,id:idle,id:away" in the order shown.
    static QString token(const std::vector<HeaderPerson>& people);
};

} // namespace tf::app
