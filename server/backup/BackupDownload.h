#pragma once

#include "server/http/HttpExchange.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace tf::server {

// GET /api/backup: the archive is built on another thread into a
// temporary file of the backups folder, then sent from disk; the file
// leaves the folder as the response opens it, and goes altogether if the
// request ends before that.
class BackupDownload : public HttpBody {
public:
    struct Source {
        QString databasePath;
        QString dataDir;
        QString userId;
        QDateTime now;
    };
    using Log = std::function<void(int status)>;

    BackupDownload(Source source, Log log);
    ~BackupDownload() override;

    std::optional<HttpResponse> append(const char* data, qsizetype size) override;
    void prepare() override;
    bool preparesApart() const override { return true; }
    HttpResponse finish() override;

private:
    Source source_;
    Log log_;
    bool prepared_ = false;
    QString path_;
    std::int64_t missing_ = 0;
    QString failure_;
};

} // namespace tf::server
