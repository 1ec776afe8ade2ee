#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// To-dos: write_tasks on their list (on both lists for a move), the
// completion and assignment stamps, repeats, and the children that move or
// go with them.
class TaskRules : public PushRules {
public:
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void afterUpdate(RecordPush& push, const StoredRow& before, const StoredRow& after) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;

    static constexpr std::int64_t maxTasksPerList = 10000;
};

} // namespace tf::server
