/*
 * Serves the listings a client reads to walk its data, by ids or by container. Each handler builds
 * a Reach for the caller and either takes rows from it or asks it before reading the store. The
 * children and revisions routes give ids with revisions, which a client can compare with its own
 * copy before fetching rows by id. Lists, memberships and shared folders have routes written out;
 * the remaining collections get theirs from a loop over the record kinds.
 */
#include "server/handlers/WalkRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/ServerContext.h"
#include "server/request/ApiFailure.h"
#include "server/api/Router.h"
#include "server/records/RecordCascade.h"
#include "server/records/Reach.h"

namespace tf::server::WalkRoutes {

namespace {

using P = Params::Type;

const QString kIds = QStringLiteral("ids");
// This name and the folder one below serve both as query parameters and as the columns passed to
// where, so parameter and column have to stay spelled alike.
const QString kListId = QStringLiteral("list_id");
const QString kFolderId = QStringLiteral("shared_folder_id");

// Absent ids and an empty array mean different things: without ids the handlers turn to a
// container, the caller's own rows or an error, while an empty array asks for no rows. An item
// that isn't text stays in place as an empty string.
std::optional<QStringList> ids(const ApiCall& call)
{
    const JSONValue* v = call.body.find(kIds);
    if (!v || !v->arrayValue())
        return std::nullopt;
    QStringList out;
    for (const JSONValue& id : *v->arrayValue())
        out.append(id.stringValue().value_or(QString()));
    return out;
}

QString param(const ApiCall& call, const QString& key)
{
    return call.text(key).value_or(QString());
}

JSONValue listLists(ApiCall& call)
{
    Reach reach(call.h, call.caller.userId, call.server.access);
    if (auto wanted = ids(call))
        return Reach::objects(reach.visibleByIds(RecordKinds::list(), *wanted));
    const QString folderId = param(call, kFolderId);
    if (folderId.isEmpty())
        return Reach::objects(reach.visibleLists());
    // A folder the caller has no membership in looks like an empty one; no error is raised.
    if (!reach.hasFolderMembership(folderId))
        return Reach::objects({});
    return Reach::objects(reach.store().where(RecordKinds::list(), kFolderId, folderId));
}

JSONValue listMemberships(ApiCall& call, const RecordKind& kind, const QString& container)
{
    Reach reach(call.h, call.caller.userId, call.server.access);
    if (auto wanted = ids(call))
        return Reach::objects(reach.visibleByIds(kind, *wanted));
    const QString containerId = param(call, container);
    if (containerId.isEmpty()) {
        std::vector<StoredRow> own = reach.own(kind);
        // Being the caller's own row isn't enough: those that Reach does not see are dropped.
        std::erase_if(own, [&](const StoredRow& row) { return !reach.sees(row); });
        return Reach::objects(own);
    }
    // The container decides the test: a list must be seen, a folder needs a membership.
    const bool allowed = container == kListId ? reach.seesList(containerId) : reach.hasFolderMembership(containerId);
    if (!allowed)
        return Reach::objects({});
    return Reach::objects(reach.store().where(kind, container, containerId));
}

JSONValue listSharedFolders(ApiCall& call)
{
    Reach reach(call.h, call.caller.userId, call.server.access);
    if (auto wanted = ids(call))
        return Reach::objects(reach.visibleByIds(RecordKinds::sharedFolder(), *wanted));
    return Reach::objects(reach.sharedFoldersOfUser());
}

JSONValue listByIds(ApiCall& call, const RecordKind& kind, bool idsRequired)
{
    Reach reach(call.h, call.caller.userId, call.server.access);
    auto wanted = ids(call);
    // The routes set idsRequired for kinds that aren't user-level, since only a user-level kind
    // has a set of own rows to return when no ids are given.
    if (!wanted && idsRequired)
        throw ApiFailure::invalidField(kIds, QStringLiteral("is required"), QStringLiteral("Ids are required"));
    if (!wanted)
        return Reach::objects(kind.isUserLevel() ? reach.own(kind) : std::vector<StoredRow>{});
    return Reach::objects(reach.visibleByIds(kind, *wanted));
}

JSONValue revisionsOf(Reach& reach, const RecordKind& kind, const QString& listId)
{
    JSONValue::Array out;
    // Seeing a list and reading it are tested separately: both callers have already required
    // seesList, and a list that is seen but not readable yields an empty array, not an error.
    if (reach.readsList(listId)) {
        for (const StoredRow& row : reach.store().where(kind, kListId, listId))
            out.push_back(JSONValue::object(
                {{QStringLiteral("id"), row.id}, {QStringLiteral("revision"), JSONValue(static_cast<long long>(row.revision))}}));
    }
    return JSONValue(std::move(out));
}

JSONValue children(ApiCall& call)
{
    Reach reach(call.h, call.caller.userId, call.server.access);
    const QString listId = call.arg(0);
    if (!reach.seesList(listId))
        throw ApiFailure::notFound();
    JSONValue::Object revisions;
    // Each child kind gets its key even when it has no rows to report.
    for (const RecordKind* kind : RecordCascade::listChildKinds())
        revisions.emplace(kind->collection, revisionsOf(reach, *kind, listId));
    // Reach::objects wraps the rows in an object, so the bare array is taken out again for
    // members.
    return JSONValue::object({
        {QStringLiteral("revisions"), JSONValue(std::move(revisions))},
        {QStringLiteral("members"),
            *Reach::objects(reach.store().where(RecordKinds::listMembership(), kListId, listId)).find(QStringLiteral("objects"))},
    });
}

JSONValue kindRevisions(ApiCall& call, const RecordKind& kind)
{
    Reach reach(call.h, call.caller.userId, call.server.access);
    const QString listId = param(call, kListId);
    if (!reach.seesList(listId))
        throw ApiFailure::notFound();
    return JSONValue::object({{QStringLiteral("revisions"), revisionsOf(reach, kind, listId)}});
}

} // namespace

void add(Router& v1)
{
    const std::vector<Params::Spec> byIds{{kIds, P::Ids}};
    v1.get(QStringLiteral("/lists"), {{kIds, P::Ids}, {kFolderId, P::Text}}, listLists);
    v1.get(QStringLiteral("/list_memberships"), {{kIds, P::Ids}, {kListId, P::Text}},
        [](ApiCall& call) { return listMemberships(call, RecordKinds::listMembership(), kListId); });
    v1.get(QStringLiteral("/folder_memberships"), {{kIds, P::Ids}, {kFolderId, P::Text}},
        [](ApiCall& call) { return listMemberships(call, RecordKinds::folderMembership(), kFolderId); });
    v1.get(QStringLiteral("/shared_folders"), byIds, listSharedFolders);
    v1.get(QStringLiteral("/lists/{id}/children"), {}, children);
    for (const RecordKind& kind : RecordKinds::all()) {
        // The suffix covers both list_memberships and folder_memberships. These collections have
        // their own routes above, and a kind without a collection name would have no path.
        if (kind.collection.isEmpty() || kind.collection == QLatin1String("lists")
            || kind.collection.endsWith(QLatin1String("memberships")) || kind.collection == QLatin1String("shared_folders"))
            continue;
        // The handlers run after the loop has ended, so they capture a pointer to the element of
        // RecordKinds::all(), which has to outlive them.
        const RecordKind* k = &kind;
        const bool idsRequired = !kind.isUserLevel();
        v1.get(QLatin1Char('/') + kind.collection, byIds, [k, idsRequired](ApiCall& call) {
            return listByIds(call, *k, idsRequired);
        });
        if (kind.isListChild()) {
            v1.get(QLatin1Char('/') + kind.collection + QStringLiteral("/revisions"), {{kListId, P::Text}},
                [k](ApiCall& call) { return kindRevisions(call, *k); });
        }
    }
}

} // namespace tf::server::WalkRoutes
