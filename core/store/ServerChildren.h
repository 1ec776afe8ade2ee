#pragma once

#include "core/store/UnlistedChildren.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tf {

// One kind of a list's children as the server has them: every child's
// revision, and the records whose contents were fetched; for a long listing
// also the local children it lacks, as they were read beside the window's
// thread.
template <class R>
struct ServerChildren {
    std::map<QString, std::int64_t> serverRevisions;
    std::vector<R> fetched;
    std::optional<UnlistedChildren> unlisted;
};

} // namespace tf
