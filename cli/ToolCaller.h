#pragma once

#include "core/agents/MCPTools.h"
#include "core/model/values/JSONValue.h"
#include "platform/error/TfError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace tf::cli {

// A tool call the protocol itself refuses (an unknown tool, one not
// offered to this caller): -32602, not an answer with isError.
class InvalidToolCall : public TfError {
public:
    using TfError::TfError;
};

// What the MCP envelope asks of whatever carries out the tools.
class ToolCaller {
public:
    virtual ~ToolCaller() = default;
    // The tools in catalogue order for the acting user.
    virtual std::vector<MCPTools::Tool> offered() const = 0;
    // The whole result of tools/call: "content", "isError" and, for object
    // answers under 2025-06-18, "structuredContent". Throws InvalidToolCall
    // for a tool it must not run; anything else thrown is unexpected.
    virtual QCoro::Task<JSONValue> call(QString name, JSONValue::Object arguments, QString protocolVersion) = 0;
};

} // namespace tf::cli
