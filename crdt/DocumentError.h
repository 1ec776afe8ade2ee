#pragma once

#include <stdexcept>
#include <string>

namespace tf::crdt {

// Everything the engine refuses: bytes that are no document or no changes, missing
// dependencies, and calls on objects that are not there or of the wrong kind.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace tf::crdt
