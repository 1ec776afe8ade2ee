#pragma once

#include "platform/error/TfError.h"

namespace tf {

// An MCP answer refused an argument. The message is the whole sentence the
// caller hands back to the agent, such as "starred is true or false".
class MCPError : public TfError {
public:
    using TfError::TfError;
};

} // namespace tf
