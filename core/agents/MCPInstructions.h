#pragma once

#include <QString>

// What a connecting agent is told the system is and how to work in it: the
// MCP server's instructions, fixed text.
namespace tf::MCPInstructions {

const QString& text();

} // namespace tf::MCPInstructions
