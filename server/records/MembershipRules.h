#pragma once

#include "server/model/AccessData.h"
#include "server/records/PushRules.h"

#include <QString>

namespace tf::server {

// List and folder memberships: made only as invitations; accepted by the
// invitee; roles changed by managers who may grant them; left by the member
// (never the owner) or removed by a manager.
class MembershipRules : public PushRules {
public:
    // `container` is "list_id" or "shared_folder_id".
    explicit MembershipRules(const RecordKind& kind);

    bool echoesObject() const override { return true; }
    void prepareCreate(RecordPush& push, JSONValue::Object& fields) override;
    void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) override;
    void prepareDelete(RecordPush& push, const StoredRow& current) override;

private:
    bool isList() const;
    QString containerOf(const StoredRow& row) const;
    std::optional<Member> callerRole(RecordPush& push, const QString& containerId) const;
    void requireVisibleContainer(RecordPush& push, const QString& containerId) const;
    QString invitee(RecordPush& push, const QString& containerId, const QString& role, bool& acceptAtOnce) const;
    void requireManager(RecordPush& push, const StoredRow& current) const;

    const RecordKind& kind_;
    QString container_;
};

} // namespace tf::server
