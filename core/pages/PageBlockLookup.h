#pragma once

#include "core/pages/PageBlock.h"

#include <QString>

#include <optional>
#include <vector>

// Blocks are found by the first block whose id is canonically equal to the
// name; no other block with that id is ever tried.
namespace tf::PageBlockLookup {

std::optional<qsizetype> indexOf(const std::vector<PageBlock>& blocks, const QString& id);

} // namespace tf::PageBlockLookup
