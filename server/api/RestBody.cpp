#include "server/api/RestBody.h"

#include "server/api/ApiService.h"
#include "server/request/ApiFailure.h"

#include <QThreadPool>

namespace tf::server {

RestBody::RestBody(ApiService& api, HttpRequest head, QString turnKey)
    : api_(api), request_(std::move(head)), turnKey_(std::move(turnKey))
{
}

RestBody::~RestBody()
{
    if (parsed_)
        QThreadPool::globalInstance()->start([doomed = std::move(*parsed_)] {});
}

std::optional<HttpResponse> RestBody::append(const char* data, qsizetype size)
{
    if (request_.body.size() + size > ApiService::maxBodyBytes) {
        request_.body.clear();
        return api_.refuse(request_, ApiFailure::tooLarge());
    }
    // The announced size at once: a large body grows in place, without
    // being copied again at each doubling.
    if (request_.body.isEmpty() && !request_.chunked && request_.contentLength)
        request_.body.reserve(qMin(*request_.contentLength, ApiService::maxBodyBytes));
    request_.body.append(data, size);
    return std::nullopt;
}

void RestBody::prepare()
{
    if (request_.method == QLatin1String("GET"))
        return;
    try {
        parsed_ = ApiService::parseBody(request_.body);
    } catch (...) {
        refused_ = std::current_exception();
    }
    // The parsed body stands in for its text from now on.
    request_.body = QByteArray();
}

HttpResponse RestBody::finish()
{
    if (!parsed_ && !refused_)
        return api_.handleHttp(request_);
    return api_.handleHttp(request_, [this] {
        if (refused_)
            std::rethrow_exception(refused_);
        // Shared, not moved: the request holds no last copy to free.
        return *parsed_;
    });
}

qint64 RestBody::memoryNeeded() const
{
    if (!request_.hasBody())
        return 0;
    return request_.chunked ? ApiService::maxBodyBytes : qMin(*request_.contentLength, ApiService::maxBodyBytes);
}

qint64 RestBody::memoryToPrepare() const
{
    // A body of many short values may hold more, up to a few tens of MiB:
    // only the preparer's few places parse such bodies at once.
    return ApiService::parsedBytesPerTextByte * memoryNeeded();
}

QString RestBody::turnKey() const
{
    return turnKey_;
}

HttpResponse RestBody::refusal(HttpResponse response) const
{
    return api_.dressed(request_, std::move(response));
}

} // namespace tf::server
