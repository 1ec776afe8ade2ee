#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// The caller's own rows: private folders, list preferences, settings,
// reminders and read markers. One row per key where the type has a key;
// a later create of the same key replaces the older row.
class UserLevelRules : public PushRules {
public:
    explicit UserLevelRules(const RecordKind& kind) : kind_(kind) {}

    QStringList createKeys() const override;
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    std::optional<StoredRow> replaced(RecordPush& push, const JSONValue::Object& fields) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;

private:
    // "key", "list_id" or "task_id"; empty for private folders.
    QString keyColumn() const;

    const RecordKind& kind_;
};

} // namespace tf::server
