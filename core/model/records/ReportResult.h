#pragma once

#include "core/model/records/BlockRecord.h"

#include <optional>

namespace tf {

// What the server answered to a report: whether it was sent, and the block
// it made with the report, if any.
struct ReportResult {
    bool sent = false;
    std::optional<BlockRecord> block;

    friend bool operator==(const ReportResult&, const ReportResult&) = default;
};

} // namespace tf
