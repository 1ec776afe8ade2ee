#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/store/StoreChange.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tf {
class Store;
} // namespace tf

namespace tf::present {

// What a pane last drew of some to-dos, with their lists and those lists'
// memberships. The server's answer to a push names the same to-dos with the
// records above them, having moved only their revisions and times: a change
// whose records are all stored as they were seen, on the same day, cannot
// have changed what the pane draws from them, and it need not read again.
class SeenRecords {
public:
    // Whether every record the change names is stored as it was seen on
    // `today`. A failed read answers false: the pane reads again.
    bool unchanged(const StoreChange& change, const Store& store, const QString& today) const;
    // The pane just read after `change`; a change naming other kinds than
    // these records and the root is not noted, so the next one reads again.
    void note(const StoreChange& change, const Store& store, const QString& today);
    // The pane just drew these to-dos.
    void noteTasks(const QSet<QString>& taskIDs, const Store& store, const QString& today);
    void forget();

private:
    // Only these kinds are noted; no pane draws the root.
    static bool noted(EntityType::Case type);
    bool sameAsSeen(EntityType::Case type, const QString& id, const Store& store) const;

    QString today_;
    QHash<QString, std::optional<TaskRecord>> tasks_;
    QHash<QString, std::optional<ListRecord>> lists_;
    QHash<QString, std::optional<MembershipRecord>> memberships_;
};

} // namespace tf::present
