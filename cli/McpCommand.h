#pragma once

#include "cli/CommandLine.h"

namespace tf::cli {

// tf mcp: the MCP server on standard input and output for one profile,
// until the input ends or SIGTERM; gives the exit code.
namespace McpCommand {

int run(const CommandLine& line);

} // namespace McpCommand
} // namespace tf::cli
