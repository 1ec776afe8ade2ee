#pragma once

#include "platform/error/TfError.h"

#include <QString>

#include <initializer_list>

namespace tf {

// An id that cannot stand as one path segment ("", "." or "..").
class RequestPathError : public TfError {
public:
    using TfError::TfError;
};

// Builds the paths of server requests. Ids come from the server, from other
// people's devices and from outside links, so each one is percent-encoded
// as exactly one segment: "/", "?", "#" or ".." inside an id can never reach
// another resource. UUID ids come out unchanged.
namespace RequestPath {

// One segment, percent-encoded; throws RequestPathError for "", "." and "..".
QString segment(const QString& id);

// "/" + every segment encoded and joined by "/":
// make({"lists", listID, "children"}) == "/lists/<listID>/children".
QString make(std::initializer_list<QString> segments);

} // namespace RequestPath
} // namespace tf
