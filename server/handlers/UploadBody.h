#pragma once

#include "server/http/HttpExchange.h"

#include <QSaveFile>

#include <functional>

namespace tf::server {

// The bytes of one file upload, written to a temporary file next to the
// blob as they arrive and moved into place (synced first) only when exactly
// the announced number came. A broken-off upload leaves only a temporary
// file, which the next start removes (FileBlobs::removeUnfinished).
class UploadBody : public HttpBody {
public:
    // `answer` logs and makes the response of a status and error code
    // (an empty code for 200 {}).
    using Answer = std::function<HttpResponse(int status, const QString& code, const QString& message)>;

    UploadBody(const QString& blobPath, qint64 byteSize, Answer answer);

    std::optional<HttpResponse> append(const char* data, qsizetype size) override;
    HttpResponse finish() override;

    static HttpResponse wrongSize(const Answer& answer);

private:
    QSaveFile file_;
    qint64 expected_;
    qint64 received_ = 0;
    bool open_ = false;
    Answer answer_;
};

} // namespace tf::server
