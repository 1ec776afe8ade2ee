#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>
#include <QUrlQuery>

#include <vector>

namespace tf::server {

// The typed parameters a GET route declares. REST sends them as query
// items, the socket as JSON members of "params"; both come out as the same
// JSON object, holding only declared parameters that were given.
namespace Params {

enum class Type {
    Text,    // a string
    Integer, // a whole number
    Ids,     // a list of ids: "a,b" over REST, ["a","b"] over the socket
    Bool,
};

struct Spec {
    QString name;
    Type type;
};

inline constexpr int maxIds = 100;

// Throws ApiFailure (422) for a parameter of the wrong type.
JSONValue fromQuery(const QUrlQuery& query, const std::vector<Spec>& specs);
JSONValue fromJson(const JSONValue& params, const std::vector<Spec>& specs);

} // namespace Params

} // namespace tf::server
