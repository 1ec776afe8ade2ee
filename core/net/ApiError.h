#pragma once

#include "core/model/values/JSONValue.h"
#include "core/net/LocalizedError.h"
#include "platform/error/TfError.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// The server answered a request with a failure status. `body` is the reply
// decoded as JSON (null when empty or not JSON). The logged text (what(),
// message()) holds only the status and the code: bodies can carry a whole
// sign-in reply, token included, so they are never logged or shown.
class ApiError : public TfError, public LocalizedError {
public:
    ApiError(std::int64_t status, JSONValue body);

    std::int64_t status() const noexcept { return status_; }
    const JSONValue& body() const noexcept { return body_; }

    // The body's "error" string, if any.
    std::optional<QString> code() const;
    // The body's "message" string, if any.
    std::optional<QString> message() const;
    // The body's "retry_after" number, truncated toward zero.
    std::optional<std::int64_t> retryAfter() const;
    // Below 500 and not 429.
    bool isRefusal() const noexcept;
    bool isRateLimited() const noexcept { return status_ == 429; }
    // The sentence for the user: the server's message, else the status text.
    QString errorDescription() const;
    QString localizedDescription() const override { return errorDescription(); }
    // "HTTP <status>: <body JSON>", for developers only.
    QString description() const;

private:
    std::optional<QString> stringMember(const QString& key) const;

    std::int64_t status_;
    JSONValue body_;
};

} // namespace tf
