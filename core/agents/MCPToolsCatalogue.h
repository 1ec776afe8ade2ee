#pragma once

#include "core/agents/MCPFile.h"
#include "core/agents/MCPTools.h"

#include <cstdint>
#include <vector>

// The catalogue written from any limits: MCPTools::all() writes it from the
// constants, and tests from others to show that no text drifts from them.
// Not for the program, which offers the one catalogue.
namespace tf::MCPTools {

// The limits the descriptions are written from.
struct Numbers {
    std::int64_t page = MCPTools::page;
    std::int64_t maxPage = MCPTools::maxPage;
    std::int64_t comments = MCPTools::comments;
    std::int64_t activity = MCPTools::activity;
    std::int64_t maxActivity = MCPTools::maxActivity;
    std::int64_t searchLimit = MCPTools::searchLimit;
    std::int64_t embedMegabytes = MCPFile::embedBytes / 1'000'000;
};

// The 36 tools in catalogue order, written from the given limits.
std::vector<Tool> catalogue(const Numbers& numbers);

} // namespace tf::MCPTools
