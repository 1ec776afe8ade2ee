/*
 * Loads the user's id, all users and all lists once, then turns ids into names and titles from
 * those maps without another read, so rows changed later do not show here.
 */
#include "core/agents/MCPAnswers.h"

namespace tf {

// The store is kept by pointer and must outlive this object. `today_` is computed from the member
// `timeZone_`, not the moved-from parameter, which works because `timeZone_` is declared before
// it.
MCPAnswers::MCPAnswers(const Store& store, QTimeZone timeZone, const QDateTime& now)
    : store_(&store), timeZone_(std::move(timeZone)), today_(day(now, timeZone_))
{
    me_ = store.meta(QStringLiteral("user_id")).value_or(QString());
    for (UserRecord& user : store.fetchAll<UserRecord>()) {
        // Copied first, since the record that holds the id is moved away in the same call.
        const QString id = user.id;
        users_.emplace(id, std::move(user));
    }
    for (ListRecord& list : store.fetchAll<ListRecord>()) {
        const QString id = list.id;
        listByID_.emplace(id, std::move(list));
    }
}

JSONValue MCPAnswers::orNull(const std::optional<QString>& text)
{
    return text ? JSONValue(*text) : JSONValue();
}

QString MCPAnswers::nameOrSomeone(const QString& userID) const
{
    const auto user = users_.find(userID);
    return user == users_.end() ? QStringLiteral("Someone") : user->second.name;
}

JSONValue MCPAnswers::personName(const std::optional<QString>& userID) const
{
    return userID ? JSONValue(nameOrSomeone(*userID)) : JSONValue();
}

JSONValue MCPAnswers::listTitle(const QString& listID) const
{
    const auto list = listByID_.find(listID);
    if (list == listByID_.end())
        return nullptr;
    return list->second.isInbox ? QStringLiteral("Inbox") : list->second.title;
}

bool MCPAnswers::isMyAgent(const QString& userID) const
{
    const auto user = users_.find(userID);
    return user != users_.end() && user->second.kind == QLatin1String("agent") && user->second.ownerID == me_;
}

} // namespace tf
