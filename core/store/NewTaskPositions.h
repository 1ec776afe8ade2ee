#pragma once

#include "core/store/StarPlacement.h"
#include "platform/sql/Handle.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf {

// The keys of new to-dos added to one list inside one write, each as if the
// ones added before it had been read back from the store: at the bottom
// after the list's last key, or at the top, starred ones above everything
// and the others just below the leading starred run. The list is read once,
// and of its open to-dos only the head that the top's keys are placed by.
class NewTaskPositions {
public:
    NewTaskPositions(const QString& listID, bool atTop, sql::Handle& h);

    // The key of the next new to-do. Throws FractionalIndex::InvalidKey.
    QString next(bool starred) const;
    // The next new to-do was stored with that key.
    void take(const QString& id, const QString& position, bool starred);

private:
    bool atTop_;
    // Of the whole list, completed to-dos included.
    std::optional<QString> first_;
    std::optional<QString> last_;
    // The head of the open to-dos by key and id, up to the first unstarred
    // one; read only for the top.
    std::vector<StarPlacement::Item> open_;
};

} // namespace tf
