#pragma once

#include "core/agents/MCPCatalogue.h"

namespace tf::testing {

// What tests may reach inside the tool catalogue and the program may not:
// the catalogue written from other limits than the constants.
struct MCPCatalogueTestAccess {
    using Numbers = MCPCatalogue::Numbers;

    static std::vector<MCPTools::Tool> written(const Numbers& numbers) { return MCPCatalogue::written(numbers); }
};

} // namespace tf::testing
