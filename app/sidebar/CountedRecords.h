#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/store/StoreChange.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tf {
class Store;
} // namespace tf

namespace tf::app {

// What the sidebar's last count saw of the to-dos its change named, with
// their lists and those lists' memberships. The server's answer to a push
// names the same to-dos with the records above them, having moved only
// their revisions and times: a change whose records are all stored as they
// were counted, on the same day, cannot have changed a count, a title or a
// shared mark, and the tree need not be read again.
class CountedRecords {
public:
    // Whether every record the change names is stored as it was counted on
    // `today`. A failed read answers false: the tree is read again.
    bool unchanged(const StoreChange& change, const Store& store, const QString& today) const;
    // The tree was just read after `change`.
    void note(const StoreChange& change, const Store& store, const QString& today);

private:
    // Only these kinds are noted; the tree reads no root.
    static bool noted(EntityType::Case type);
    bool sameAsCounted(EntityType::Case type, const QString& id, const Store& store) const;
    void forget();

    QString today_;
    QHash<QString, std::optional<TaskRecord>> tasks_;
    QHash<QString, std::optional<ListRecord>> lists_;
    QHash<QString, std::optional<MembershipRecord>> memberships_;
};

} // namespace tf::app
