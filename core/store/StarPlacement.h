#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tf {

// Starred open to-dos stay at the top of their list: the shared position key
// a to-do gets when its star changes, or when it is added at the top.
namespace StarPlacement {

// One open to-do of a list, in the list's position order.
struct Item {
    QString id;
    QString position;
    bool starred = false;

    bool operator==(const Item&) const = default;
};

// The to-do's new key, or none when it stays where it is. `open` holds the
// to-do with its previous star state. Throws FractionalIndex::InvalidKey.
std::optional<QString> position(const QString& id, bool starred, const std::vector<Item>& open);

// The key of a new to-do added at the top: above everything when starred,
// else just below the leading starred run. `first` is the smallest position
// of the whole list, completed to-dos included. Throws FractionalIndex::InvalidKey.
QString newAtTop(bool starred, const std::vector<Item>& open, const std::optional<QString>& first);

// A key after `lower` and before `upper`; when the two collide or are out of
// order the upper one is ignored, so neighbours that collide never fail.
QString positionBetween(const std::optional<QString>& lower, const std::optional<QString>& upper);

} // namespace StarPlacement
} // namespace tf
