/*
 * Gathers the records one user can see into a single JSON document. Lists and folders are read
 * first, because list contents and memberships are looked up through them; users come last,
 * because they are found through the memberships. Rows are grouped by kind and converted to wire
 * form at the end. Reach decides what is visible, and the root kind is left out.
 */
#include "server/handlers/ExportRoute.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/records/Reach.h"
#include "server/request/ApiFailure.h"
#include "server/store/WireTime.h"

#include <set>

namespace tf::server::ExportRoute {

namespace {

// The caller, their agents and agent's owner, and everyone on a list or
// folder the caller sees; Reach then keeps those the caller sees.
std::vector<StoredRow> visibleUsers(Reach& reach, const std::vector<StoredRow>& memberships)
{
    // A set, so someone who shares several lists with the caller is fetched and exported once.
    std::set<QString> ids{reach.userId()};
    for (const StoredRow& m : memberships)
        ids.insert(m.text(QStringLiteral("user_id")));
    for (const StoredRow& agent : reach.store().where(RecordKinds::user(), QStringLiteral("owner_id"), reach.userId()))
        ids.insert(agent.id);
    if (auto me = reach.store().fetch(RecordKinds::user(), reach.userId()); me && !me->text(QStringLiteral("owner_id")).isEmpty())
        ids.insert(me->text(QStringLiteral("owner_id")));
    std::vector<StoredRow> users;
    for (const StoredRow& user : reach.store().fetchMany(RecordKinds::user(), QStringList(ids.begin(), ids.end()))) {
        if (reach.sees(user))
            users.push_back(user);
    }
    return users;
}

} // namespace

JSONValue exportOf(sql::Handle& h, const QString& userId, const QDateTime& now)
{
    Reach reach(h, userId);
    std::map<QString, std::vector<StoredRow>> rows;
    const std::vector<StoredRow> lists = reach.visibleLists();
    const std::vector<StoredRow> folders = reach.sharedFoldersOfUser();
    rows[RecordKinds::list().type] = lists;
    rows[RecordKinds::sharedFolder().type] = folders;
    std::vector<StoredRow> memberships;
    for (const StoredRow& folder : folders) {
        for (StoredRow& m : reach.store().where(RecordKinds::folderMembership(), QStringLiteral("shared_folder_id"), folder.id)) {
            if (!reach.sees(m))
                continue;
            // Copied here first, because the next line moves the row away.
            memberships.push_back(m);
            rows[RecordKinds::folderMembership().type].push_back(std::move(m));
        }
    }
    for (const RecordKind& kind : RecordKinds::all()) {
        if (kind.isUserLevel() && kind.type != RecordKinds::root().type) {
            rows[kind.type] = reach.own(kind);
            continue;
        }
        // Kinds that are neither user-level nor kept under a list are passed over. Lists, folders,
        // folder memberships and users are filled in outside this loop.
        if (kind.parent != RecordKind::Parent::List)
            continue;
        for (const StoredRow& list : lists) {
            for (StoredRow& row : reach.store().where(kind, QStringLiteral("list_id"), list.id)) {
                if (!reach.sees(row))
                    continue;
                // Compares addresses, so it relies on all() yielding the same object that
                // listMembership() refers to. The copy must again be made before the row is moved.
                if (&kind == &RecordKinds::listMembership())
                    memberships.push_back(row);
                rows[kind.type].push_back(std::move(row));
            }
        }
    }
    // Has to follow the loop: only now are the memberships of both folders and lists complete.
    rows[RecordKinds::user().type] = visibleUsers(reach, memberships);

    JSONValue::Object records;
    for (const RecordKind& kind : RecordKinds::all()) {
        if (kind.type == RecordKinds::root().type)
            continue;
        JSONValue::Array objects;
        // Indexing the map creates an empty entry where there is none, so a kind without rows is
        // exported as an empty array instead of being absent.
        for (const StoredRow& row : rows[kind.type])
            objects.push_back(row.toWire());
        records[kind.type] = JSONValue(std::move(objects));
    }
    auto me = reach.store().fetch(RecordKinds::user(), userId);
    // An account that no longer exists ends in a 401, not in an export without its user.
    if (!me)
        throw ApiFailure::unauthorized();
    return JSONValue::object({{QStringLiteral("format"), QStringLiteral("tallyforge-export")},
        {QStringLiteral("version"), JSONValue(1)}, {QStringLiteral("exported_at"), WireTime::format(now)},
        {QStringLiteral("user"), me->toWire()}, {QStringLiteral("records"), JSONValue(std::move(records))}});
}

void add(Router& v1)
{
    v1.get(QStringLiteral("/export"), {}, [](ApiCall& call) { return exportOf(call.h, call.caller.userId, call.now); });
}

} // namespace tf::server::ExportRoute
