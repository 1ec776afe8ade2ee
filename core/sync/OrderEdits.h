#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Placement.h"
#include "core/model/values/SmartList.h"
#include "core/sync/EditContext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tf {

// The order of to-dos: order keys, moves in the shared and the private
// order, the list's sort, and starred open to-dos kept on top. Like every
// local edit, each works offline and never takes the network turn; each
// write holds its rows and their queue entries and rolls back whole.
class OrderEdits {
public:
    explicit OrderEdits(EditContext context) : context_(std::move(context)) {}

    // Siblings are (id, order key) pairs in the caller's order; keys compare
    // as plain text.
    using Sibling = std::pair<QString, QString>;
    struct Reordering {
        QString key;
        // Siblings whose colliding keys had to change, in list order.
        std::vector<Sibling> repairs;
        friend bool operator==(const Reordering&, const Reordering&) = default;
    };
    // A key after `lower` and before `upper`; colliding or out-of-order
    // neighbours give the key after `lower`.
    static QString positionBetween(const std::optional<QString>& lower, const std::optional<QString>& upper);
    // The moving item is never its own neighbour; a missing target is
    // EngineError::notFound with its id.
    static QString position(const Placement& placement, const QString& movingID, const std::vector<Sibling>& siblings);
    static std::pair<std::optional<QString>, std::optional<QString>> neighbourKeys(
        const Placement& placement, const QStringList& keys, const std::vector<Sibling>& siblings);
    // The moving item's key, repairing colliding sibling keys from left to right.
    static Reordering reorderPositions(const QString& movingID, const Placement& placement,
                                       const std::vector<Sibling>& siblings);

    // Moves in the shared order: each repair is a write of its own before
    // the to-do's, so an interrupted move leaves valid ascending keys.
    void reorderTask(const QString& taskID, const Placement& placement);
    // Moves in the user's private order, which becomes the list's sort.
    void reorderTaskPrivately(const QString& taskID, const Placement& placement);
    // Only today and tomorrow can be ordered by hand.
    void reorderInSmartList(const QString& taskID, SmartList list, const Placement& placement);
    void setSort(const QString& listID, const QString& sort);
    void writeListPreference(const QString& listID, const QString& sort, const QStringList& manualOrder);

    // Starred open to-dos on top.
    // The shared key a star change moves the to-do to; none when it stays.
    std::optional<QString> positionForStarChange(const TaskRecord& task, bool starred) const;
    // The same rule in the user's hand-sorted order (other sorts: nothing).
    void reorderAfterStarChange(const TaskRecord& task, bool starred);
    void placeNewTaskAfterStarred(const TaskRecord& task);
    // The same for new to-dos of one list added one after another, each
    // placed as if the later ones were not there yet; one write.
    void placeNewTasksAfterStarred(const std::vector<TaskRecord>& added);

private:
    EditContext context_;
};

} // namespace tf
