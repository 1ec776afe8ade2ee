/*
 * Gives each record kind that has push rules its create, update and delete routes, all leading to
 * RecordFlow, then adds a few fixed routes. Kinds without rules get none from the loop.
 */
#include "server/handlers/RecordRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/handlers/SettingsBatch.h"
#include "server/handlers/TaskRestore.h"
#include "server/records/PushRules.h"
#include "server/records/RecordFlow.h"
#include "server/request/ApiFailure.h"

#include <memory>

namespace tf::server::RecordRoutes {

namespace {

// Collections whose create has a route of its own. Users (whose deletion
// is the account's), files and blocks delete through their own routes too.
bool ownCreate(const QString& type)
{
    return type == QLatin1String("file") || type == QLatin1String("user") || type == QLatin1String("block");
}

} // namespace

// The handlers outlive this call, so each holds its own copy of close and a share in the rules.
void add(Router& v1, TopicCloser close)
{
    for (const RecordKind& kind : RecordKinds::all()) {
        std::shared_ptr<PushRules> rules = PushRules::forKind(kind.type);
        if (!rules)
            continue;
        // Handlers keep this pointer, so the kinds from RecordKinds::all() must stay in place as
        // long as the router is used.
        const RecordKind* k = &kind;
        const QString collection = QLatin1Char('/') + kind.collection;
        if (!ownCreate(kind.type))
            v1.post(collection, [k, rules, close](ApiCall& call) { return RecordFlow::create(call, *k, *rules, close); });
        // Files, users and blocks are updated here like the rest, if they have rules; only their
        // create and delete are left out.
        v1.put(collection + QStringLiteral("/{id}"),
            [k, rules, close](ApiCall& call) { return RecordFlow::update(call, *k, *rules, close); });
        if (kind.type != QLatin1String("user") && kind.type != QLatin1String("file") && kind.type != QLatin1String("block"))
            v1.del(collection + QStringLiteral("/{id}"),
                [k, rules, close](ApiCall& call) { return RecordFlow::remove(call, *k, *rules, close); });
    }
    // Users are made by sign-ins only.
    v1.post(QStringLiteral("/users"), [](ApiCall&) -> JSONValue { throw ApiFailure::forbidden(); });
    // Takes no id, unlike the updates above.
    v1.put(QStringLiteral("/settings"), SettingsBatch::run);
    v1.post(QStringLiteral("/tasks/{id}/restore"), TaskRestore::run);
}

} // namespace tf::server::RecordRoutes
