#pragma once

#include "server/backup/RestorePlan.h"
#include "server/http/HttpExchange.h"
#include "server/request/ApiFailure.h"

#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace tf::server {

class ApiService;
class ServerLog;

// POST /api/backup: the archive streams into a temporary file of the
// backups folder (at most maxBytes), is read and checked on another
// thread, and is restored at the user's turns (BackupRestore); the
// files' bytes move into place only once that has committed.
class BackupUpload : public HttpBody {
public:
    BackupUpload(ApiService& api, const ServerLog& log, HttpRequest head, QString dataDir, QString userId);

    std::optional<HttpResponse> append(const char* data, qsizetype size) override;
    void prepare() override;
    bool preparesApart() const override { return true; }
    HttpResponse finish() override;
    QString turnKey() const override { return QStringLiteral("user:") + userId_; }

    static constexpr qint64 maxBytes = 4ll << 30;

private:
    ApiService& api_;
    const ServerLog& log_;
    HttpRequest head_;
    QString dataDir_;
    QString userId_;
    std::unique_ptr<QTemporaryFile> file_;
    qint64 received_ = 0;
    bool prepared_ = false;
    std::shared_ptr<RestorePlan> plan_;
    std::optional<ApiFailure> refused_;
};

} // namespace tf::server
