/*
 * Answers two requests a caller makes about themselves. Both look up rows by the caller's own user
 * id and take no id from the request, so the row follows from who is signed in.
 */
#include "server/handlers/UserRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/request/ApiFailure.h"
#include "server/store/RecordStore.h"

namespace tf::server::UserRoutes {

namespace {

JSONValue user(ApiCall& call)
{
    RecordStore store(call.h);
    auto row = store.fetch(RecordKinds::user(), call.caller.userId);
    if (!row)
        throw ApiFailure::notFound();
    return JSONValue::object({{QStringLiteral("object"), row->toWire()}});
}

JSONValue root(ApiCall& call)
{
    RecordStore store(call.h);
    auto rows = store.where(RecordKinds::root(), QStringLiteral("user_id"), call.caller.userId);
    if (rows.empty())
        throw ApiFailure::notFound();
    const StoredRow& row = rows.front();
    if (const JSONValue* since = call.body.find(QStringLiteral("since"))) {
        // With the row at revision 7, a since of 7 gets only the unchanged flag, while 6 or 8 gets
        // the whole object.
        if (since->intValue() == row.revision)
            return JSONValue::object({{QStringLiteral("unchanged"), true}});
    }
    // The personal value is sent as decimal text, "0" when the row holds no integer there.
    return JSONValue::object({
        {QStringLiteral("object"), row.toWire()},
        {QStringLiteral("personal"), QString::number(row.value(QStringLiteral("personal")).intValue().value_or(0))},
    });
}

} // namespace

void add(Router& v1)
{
    v1.get(QStringLiteral("/user"), {}, user);
    v1.get(QStringLiteral("/root"), {{QStringLiteral("since"), Params::Type::Integer}}, root);
}

} // namespace tf::server::UserRoutes
