/*
 * Takes a backup upload from its first bytes to its answer. append() fills a temporary file,
 * prepare() turns it into a RestorePlan, and finish() hands that plan to BackupRestore::apply. A
 * failure in the constructor or in prepare() can't be answered on the spot, so it waits in
 * refused_, which append() and finish() check first.
 */
#include "server/backup/BackupUpload.h"

#include "server/api/ApiService.h"
#include "server/backup/BackupFolder.h"
#include "server/backup/BackupRestore.h"
#include "server/log/ServerLog.h"

namespace tf::server {

namespace {

ApiFailure serverError()
{
    return ApiFailure::error(500, QStringLiteral("server_error"), QStringLiteral("The server couldn't read the backup"));
}

} // namespace

BackupUpload::BackupUpload(ApiService& api, const ServerLog& log, HttpRequest head, QString dataDir, QString userId)
    : api_(api), log_(log), head_(std::move(head)), dataDir_(std::move(dataDir)), userId_(std::move(userId)),
      file_(std::make_unique<QTemporaryFile>(BackupFolder::pattern(dataDir_)))
{
    if (!file_->open())
        refused_ = serverError();
}

std::optional<HttpResponse> BackupUpload::append(const char* data, qsizetype size)
{
    if (refused_)
        return api_.refuse(head_, *refused_);
    received_ += size;
    // Counted before writing, so a chunk that crosses the limit never reaches the disk; exactly
    // maxBytes still passes.
    if (received_ > maxBytes) {
        file_.reset();
        return api_.refuse(head_, ApiFailure::tooLarge());
    }
    if (file_->write(data, size) != size) {
        file_.reset();
        return api_.refuse(head_, serverError());
    }
    return std::nullopt;
}

void BackupUpload::prepare()
{
    prepared_ = true;
    if (refused_)
        return;
    try {
        // Writing left the position at the end, so the archive is rewound before it is read.
        if (!file_->flush() || !file_->seek(0))
            throw ApiFailure(serverError());
        plan_ = std::make_shared<RestorePlan>(RestorePlan::read(*file_, dataDir_));
    } catch (const ApiFailure& failure) {
        refused_ = failure;
    } catch (const std::exception&) {
        refused_ = serverError();
    }
    // The archive's bytes are all read: its disk space goes back now.
    file_.reset();
}

HttpResponse BackupUpload::finish()
{
    if (!prepared_)
        prepare();
    if (refused_)
        return api_.refuse(head_, *refused_);
    // Emptying plan_ leaves the handler as the plan's holder, so bytes it doesn't place are
    // removed once the handler is gone.
    return api_.handleWith(head_, [plan = std::exchange(plan_, {}), &log = log_](ApiCall& call) {
        return BackupRestore::apply(call, plan, log);
    });
}

} // namespace tf::server
