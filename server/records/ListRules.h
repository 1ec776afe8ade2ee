#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// Lists: a personal list brings its owner membership along (from the
// body's "membership_id", "sidebar_position", "private_folder_id"); a list
// in a shared folder has none. Deleting one takes everything in it.
class ListRules : public PushRules {
public:
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void afterCreate(RecordPush& push, const StoredRow& row) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;

    static constexpr std::int64_t maxListsPerPerson = 1000;
};

} // namespace tf::server
