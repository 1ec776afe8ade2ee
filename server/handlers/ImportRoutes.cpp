/*
 * Registers one POST route whose path segment picks the converter; the match is exact, so
 * "Generic" is refused with 422 like any other name.
 */
#include "server/handlers/ImportRoutes.h"

#include "server/api/Router.h"
#include "server/handlers/GenericImport.h"

namespace tf::server::ImportRoutes {

void add(Router& v1)
{
    v1.post(QStringLiteral("/import/{source}"), [](ApiCall& call) {
        if (call.arg(0) == QLatin1String("generic"))
            return GenericImport::run(call);
        throw ApiFailure::error(422, QStringLiteral("unsupported_source"), QStringLiteral("This server can't import that yet"));
    });
}

} // namespace tf::server::ImportRoutes
