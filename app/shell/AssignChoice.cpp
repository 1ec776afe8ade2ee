/*
 * Builds the assignee offer by asking the store for the list's candidate IDs, then turning each ID
 * into a displayable name. Each store read catches TfError where it happens, so one failure costs
 * only its own part of the result. The user's own entry needs no lookup.
 */
#include "app/shell/AssignChoice.h"

#include "app/shell/AppModel.h"
#include "core/model/records/UserRecord.h"
#include "core/present/AgentStore.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QCoreApplication>

namespace tf::app::detail {

namespace {

std::vector<UserRecord> everyUser(const Store& store)
{
    try {
        return store.fetchAll<UserRecord>();
    } catch (const TfError&) {
        // An empty result only means that no own agents are passed to the store's query.
        return {};
    }
}

QStringList ownAgents(const std::vector<UserRecord>& users, const QString& me)
{
    QStringList agents;
    for (const UserRecord& user : users) {
        if (user.kind == QLatin1String("agent") && user.ownerID == me) {
            agents.push_back(user.id);
        }
    }
    return agents;
}

MemberName nameOf(const QString& id, const Store& store)
{
    try {
        if (std::optional<MemberName> known = present::memberName(store, id)) {
            return *known;
        }
        // Reached when the ID has no member name; the user record then supplies a bare name.
        if (const std::optional<UserRecord> user = store.fetch<UserRecord>(id)) {
            return MemberName(user->name, false, std::nullopt);
        }
    } catch (const TfError&) {
        // Falls through to the name of nobody known.
    }
    return MemberName(QCoreApplication::translate("AssignPopover", "Someone"), false, std::nullopt);
}

} // namespace

std::vector<AssignChoice> assignChoices(const QString& listID, AppModel& model)
{
    const Store& store = model.store();
    const QString me = model.account().userID;
    QStringList ids;
    try {
        ids = store.assignChoices(listID, ownAgents(everyUser(store), me));
    } catch (const TfError&) {
        ids.clear();
    }
    // Removing before prepending keeps the user from appearing twice: [b, me, a] becomes [me, b,
    // a], and an empty list becomes [me].
    ids.removeAll(me);
    ids.prepend(me);

    std::vector<AssignChoice> choices;
    for (const QString& id : ids) {
        const MemberName member = id == me
            ? MemberName(QCoreApplication::translate("AssignPopover", "Me"), false, std::nullopt)
            : nameOf(id, store);
        choices.push_back({id, member.plain(), member});
    }
    return choices;
}

} // namespace tf::app::detail
