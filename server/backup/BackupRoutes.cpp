/*
 * Recognises the two backup requests by path and method and checks the token before anything else.
 * A refusal comes back as a ready response without a body handler; otherwise a GET gets a
 * BackupDownload and a POST a BackupUpload.
 */
#include "server/backup/BackupRoutes.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "server/api/ApiService.h"
#include "server/api/ServerContext.h"
#include "server/backup/BackupDownload.h"
#include "server/backup/BackupUpload.h"
#include "server/log/ServerLog.h"

namespace tf::server::BackupRoutes {

std::optional<HttpStart> begin(ServerContext& context, ApiService& api, const HttpRequest& head)
{
    if (head.path != QLatin1String("/api/backup") || (head.method != QLatin1String("GET") && head.method != QLatin1String("POST")))
        return std::nullopt;
    const auto caller = api.authenticate(head.bearerToken());
    if (!caller)
        return HttpStart{api.refuse(head, ApiFailure::unauthorized()), nullptr};
    if (head.method == QLatin1String("GET")) {
        BackupDownload::Source source{context.db.path(), context.options.dataDir, caller->userId, context.clock.now()};
        // The request head is copied because the callback runs after begin() has returned; the
        // server's log is only referenced and must outlive it.
        auto log = [&log = context.log, head](int status) {
            log.request(head.method, head.target(), status, {head.bearerToken()});
        };
        return HttpStart{std::nullopt, std::make_unique<BackupDownload>(std::move(source), std::move(log))};
    }
    // A request that states no length counts as 0 and passes here. Exactly maxBytes passes too.
    if (head.contentLength.value_or(0) > BackupUpload::maxBytes)
        return HttpStart{api.refuse(head, ApiFailure::tooLarge()), nullptr};
    return HttpStart{std::nullopt, std::make_unique<BackupUpload>(api, context.log, head, context.options.dataDir, caller->userId)};
}

} // namespace tf::server::BackupRoutes
