#include "core/agents/MCPAnswers.h"

#include "core/model/rules/RecordOrder.h"

#include <algorithm>

namespace tf {
namespace {

JSONValue folderJSON(const QString& id, const QString& title, bool shared)
{
    return JSONValue::Object{
        {QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("shared"), shared}};
}

} // namespace

JSONValue MCPAnswers::folder(const ListRecord& record) const
{
    if (record.sharedFolderID) {
        if (const auto shared = store_->fetch<SharedFolderRecord>(*record.sharedFolderID))
            return folderJSON(shared->id, shared->title, true);
    }
    const std::vector<MembershipRecord> memberships = store_->membershipsOfList(record.id);
    const auto mine = std::find_if(
        memberships.begin(), memberships.end(), [&](const MembershipRecord& m) { return m.userID == me_; });
    if (mine == memberships.end() || !mine->privateFolderID)
        return nullptr;
    if (const auto own = store_->fetch<PrivateFolderRecord>(*mine->privateFolderID))
        return folderJSON(own->id, own->title, false);
    return nullptr;
}

JSONValue MCPAnswers::list(const ListRecord& record) const
{
    const std::vector<Member> all = members(record);
    const auto owner = std::find_if(all.begin(), all.end(), [](const Member& m) { return m.role == QLatin1String("owner"); });
    const auto mine = std::find_if(all.begin(), all.end(), [&](const Member& m) { return m.userID == me_; });
    // My own agents on a list do not make it shared.
    const bool shared = std::any_of(
        all.begin(), all.end(), [&](const Member& m) { return m.userID != me_ && !isMyAgent(m.userID); });
    const Store::ItemTally tally = store_->itemTally(record.id);
    JSONValue ownerJSON;
    if (owner != all.end()) {
        ownerJSON = JSONValue::Object{
            {QStringLiteral("id"), owner->userID}, {QStringLiteral("name"), nameOrSomeone(owner->userID)}};
    }
    return JSONValue::Object{
        {QStringLiteral("id"), record.id},
        {QStringLiteral("title"), record.isInbox ? QStringLiteral("Inbox") : record.title},
        {QStringLiteral("inbox"), record.isInbox},
        {QStringLiteral("shared"), shared},
        {QStringLiteral("member_count"), static_cast<long long>(all.size())},
        {QStringLiteral("owner"), ownerJSON},
        {QStringLiteral("my_role"), mine == all.end() ? JSONValue() : JSONValue(mine->role)},
        {QStringLiteral("folder"), folder(record)},
        {QStringLiteral("open"), static_cast<long long>(tally.open)},
        {QStringLiteral("completed"), static_cast<long long>(tally.completed)},
        {QStringLiteral("created_by"), personName(record.createdByID)},
        {QStringLiteral("created_by_id"), orNull(record.createdByID)},
        {QStringLiteral("created_at"), iso(record.createdAt)},
        {QStringLiteral("updated_at"), iso(record.updatedAt)},
    };
}

JSONValue MCPAnswers::listDetail(const ListRecord& record) const
{
    JSONValue::Object json = *list(record).objectValue();
    JSONValue::Array members;
    for (const Member& m : this->members(record))
        members.push_back(member(m));
    json[QStringLiteral("members")] = std::move(members);
    return json;
}

JSONValue MCPAnswers::lists() const
{
    std::vector<ListRecord> visible = store_->lists();
    std::stable_sort(visible.begin(), visible.end(), RecordOrder::mcpList);
    JSONValue::Array smart;
    for (const SmartList kind : {SmartList::Today, SmartList::Tomorrow, SmartList::Starred, SmartList::Assigned}) {
        smart.push_back(JSONValue::Object{{QStringLiteral("name"), Store::rawValue(kind)},
            {QStringLiteral("count"), static_cast<long long>(store_->smartList(kind, today_).size())}});
    }
    const std::int64_t invitations = store_->waitingInvitationCount(me_);
    JSONValue::Array answered;
    answered.reserve(visible.size());
    for (const ListRecord& record : visible)
        answered.push_back(list(record));
    return JSONValue::Object{{QStringLiteral("lists"), std::move(answered)},
        {QStringLiteral("smart_lists"), std::move(smart)},
        {QStringLiteral("invitations"), static_cast<long long>(invitations)}};
}

} // namespace tf
