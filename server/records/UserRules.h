#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// Users: never created by a push; a user renames themself (and sets their
// avatar key), the owner of an agent renames the agent.
class UserRules : public PushRules {
public:
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;
};

} // namespace tf::server
