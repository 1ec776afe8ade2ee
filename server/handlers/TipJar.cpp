/*
 * Registers one route that reports the server's tipJar option, read anew on each request.
 */
#include "server/handlers/TipJar.h"

#include "server/api/Router.h"
#include "server/api/ServerContext.h"

namespace tf::server::TipJar {

void add(Router& v1)
{
    v1.get(QStringLiteral("/tip_jar"), {}, [](ApiCall& call) {
        return JSONValue::object({{QStringLiteral("enabled"), call.server.options.tipJar}});
    });
}

} // namespace tf::server::TipJar
