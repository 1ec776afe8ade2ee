#include "core/sync/SyncEngine.h"

namespace tf {

std::vector<std::pair<QString, std::int64_t>> SyncEngine::prefixedWalkReasons(
    const std::map<QString, std::int64_t>& reasons)
{
    std::vector<std::pair<QString, std::int64_t>> labelled;
    labelled.reserve(reasons.size());
    for (const auto& [reason, count] : reasons)
        labelled.emplace_back(QStringLiteral("walk ") + reason, count);
    return labelled;
}

} // namespace tf
