#pragma once

#include "core/model/values/JSONValue.h"
#include "server/http/HttpExchange.h"

#include <exception>

namespace tf::server {

class ApiService;

// A JSON request body, collected up to the cap: one byte more and the
// request is refused with 413 at once, before the rest arrives.
class RestBody : public HttpBody {
public:
    RestBody(ApiService& api, HttpRequest head, QString turnKey);
    // A parsed body is let go on another thread: freeing one of many MiB
    // takes milliseconds the request thread owes to the next request.
    ~RestBody() override;
    RestBody(const RestBody&) = delete;
    RestBody& operator=(const RestBody&) = delete;

    std::optional<HttpResponse> append(const char* data, qsizetype size) override;
    void prepare() override;
    HttpResponse finish() override;
    qint64 memoryNeeded() const override;
    qint64 memoryToPrepare() const override;
    QString turnKey() const override;
    HttpResponse refusal(HttpResponse response) const override;

private:
    ApiService& api_;
    HttpRequest request_;
    // Set by prepare(): the parsed body, or why it was refused.
    std::optional<JSONValue> parsed_;
    std::exception_ptr refused_;
    QString turnKey_;
};

} // namespace tf::server
