#pragma once

#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tf {

// One call to the server's REST interface: a method ("GET", "PUT", "POST",
// "DELETE"), a path beginning with "/" (build ids into it with RequestPath)
// and a JSON body. Gives the reply's JSON, or throws ApiError for a failure
// status, or the transport's own error when no reply came.
class ApiTransport {
public:
    virtual ~ApiTransport() = default;
    virtual QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) = 0;
};

} // namespace tf
