#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// Shared folders: made with the maker's owner folder membership; deleting
// one takes its lists with everything in them, and its memberships.
class SharedFolderRules : public PushRules {
public:
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void afterCreate(RecordPush& push, const StoredRow& row) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;
};

} // namespace tf::server
