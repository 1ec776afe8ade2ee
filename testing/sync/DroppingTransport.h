#pragma once

// A transport that loses one reply on its way back (test code only).

#include "core/net/ApiTransport.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace tf::testing {

// Passes every request on; the reply of the next one that matches is lost
// after the server handled it, as when the connection drops on the way back.
class DroppingTransport final : public ApiTransport {
public:
    explicit DroppingTransport(std::shared_ptr<ApiTransport> inner) : inner_(std::move(inner)) {}

    void dropNextReply(QString method, QString path)
    {
        method_ = std::move(method);
        path_ = std::move(path);
    }

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        const bool drop = method == method_ && path == path_;
        QCoro::Task<JSONValue> sent = inner_->request(method, path, body);
        JSONValue reply = co_await std::move(sent);
        if (drop) {
            method_.clear();
            throw std::runtime_error("the connection dropped before the reply arrived");
        }
        co_return reply;
    }

private:
    std::shared_ptr<ApiTransport> inner_;
    QString method_;
    QString path_;
};

} // namespace tf::testing
