#pragma once

#include "core/model/values/JSONValue.h"
#include "platform/error/TfError.h"

#include <QString>

namespace tf::server {

// A request the server refuses: an HTTP status and the error body that goes
// with it, over REST and inside a socket "request" reply alike.
class ApiFailure : public TfError {
public:
    ApiFailure(int status, JSONValue body);

    // {"error": code, "message": message}; the message is left out when empty.
    static ApiFailure error(int status, const QString& code, const QString& message = {});
    static ApiFailure noRoute();
    static ApiFailure unauthorized();
    static ApiFailure notFound();
    static ApiFailure forbidden();
    // 422 with "fields": {field: [text]}.
    static ApiFailure invalidField(const QString& field, const QString& text, const QString& message = {});
    static ApiFailure badJson();
    static ApiFailure tooLarge();

    int status() const { return status_; }
    const JSONValue& body() const { return body_; }
    QString code() const;

private:
    int status_;
    JSONValue body_;
};

} // namespace tf::server
