#pragma once

#include "core/agents/MCPFile.h"
#include "core/agents/MCPTools.h"

#include <cstdint>
#include <vector>

namespace tf::testing {
struct MCPCatalogueTestAccess;
}

namespace tf {

// The catalogue's texts, written from the limits they quote. The program
// writes it from the constants only; tests write it from others (through
// testing/agents/MCPCatalogueTestAccess.h) to show that no text drifts.
class MCPCatalogue {
public:
    // The 36 tools in catalogue order, from the constants.
    static std::vector<MCPTools::Tool> standard();

private:
    friend struct testing::MCPCatalogueTestAccess;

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

    static std::vector<MCPTools::Tool> written(const Numbers& numbers);
};

} // namespace tf
