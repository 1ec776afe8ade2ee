#pragma once

#include "server/http/HttpExchange.h"

#include <QUrlQuery>

#include <functional>

namespace tf::server {

struct ServerContext;

// A browser form's body, small and URL-encoded, handed whole to `submitted`;
// its answer is logged as the request's.
class FormBody : public HttpBody {
public:
    static constexpr qsizetype maxBytes = 16 * 1024;
    using Submitted = std::function<HttpResponse(const QUrlQuery& fields)>;

    FormBody(ServerContext& context, HttpRequest head, Submitted submitted);

    std::optional<HttpResponse> append(const char* data, qsizetype size) override;
    HttpResponse finish() override;

private:
    HttpResponse logged(HttpResponse response) const;

    ServerContext& context_;
    HttpRequest head_;
    Submitted submitted_;
    QByteArray body_;
};

} // namespace tf::server
