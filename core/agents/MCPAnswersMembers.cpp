#include "core/agents/MCPAnswers.h"

#include <QSet>

namespace tf {

std::vector<MCPAnswers::Member> MCPAnswers::members(const ListRecord& list) const
{
    std::vector<Member> out;
    QSet<QString> seen;
    const auto add = [&](const QString& userID, const QString& role, const QString& status, const char* via) {
        if (status != QLatin1String("accepted") || seen.contains(userID))
            return;
        seen.insert(userID);
        out.push_back(Member{userID, role, QString::fromLatin1(via)});
    };
    for (const MembershipRecord& m : store_->membershipsOfList(list.id))
        add(m.userID, m.role, m.status, "list");
    if (list.sharedFolderID) {
        for (const FolderMembershipRecord& m : store_->membershipsOfFolder(*list.sharedFolderID))
            add(m.userID, m.role, m.status, "folder");
    }
    return out;
}

std::vector<UserRecord> MCPAnswers::memberUsers(const QString& listID) const
{
    const std::optional<ListRecord> list = store_->fetch<ListRecord>(listID);
    if (!list)
        return {};
    std::vector<UserRecord> out;
    for (const Member& m : members(*list)) {
        const auto user = users_.find(m.userID);
        if (user != users_.end())
            out.push_back(user->second);
    }
    return out;
}

JSONValue MCPAnswers::member(const Member& m) const
{
    const auto user = users_.find(m.userID);
    JSONValue kind;
    if (user != users_.end())
        kind = user->second.kind.value_or(QStringLiteral("person"));
    return JSONValue::Object{
        {QStringLiteral("id"), m.userID},
        {QStringLiteral("name"), nameOrSomeone(m.userID)},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("role"), m.role},
        {QStringLiteral("via"), m.via},
    };
}

} // namespace tf
