#pragma once

#include "server/records/PushRules.h"

namespace tf::server {

// Blocks of a person: one's own, never of oneself, at most 1,000. Making
// one deletes that person's pending invitations to the blocker (to the
// inviter it looks like a decline). Blocks are not edited.
class BlockRules : public PushRules {
public:
    static constexpr std::int64_t maxBlocks = 1000;

    QStringList createKeys() const override;
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void afterCreate(RecordPush& push, const StoredRow& row) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;

    // The caller's block of `userId`, if any.
    static std::optional<StoredRow> existing(RecordPush& push, const QString& userId);
};

} // namespace tf::server
