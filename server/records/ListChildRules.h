#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// The rows below a to-do: notes, comments, files, subtasks, item links,
// links and pages. They take their list from their to-do; writing needs
// write_tasks there (a comment: the comment right; editing one: its author).
class ListChildRules : public PushRules {
public:
    explicit ListChildRules(const RecordKind& kind) : kind_(kind) {}

    QStringList createKeys() const override;
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;

private:
    bool is(const char* type) const { return kind_.type == QLatin1String(type); }
    std::int64_t limitPerTask() const;
    void checkSnapshot(RecordPush& push, const JSONValue& fileId, const QString& taskId) const;

    const RecordKind& kind_;
};

} // namespace tf::server
