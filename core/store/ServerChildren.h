#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace tf {

// One kind of a list's children as the server has them: every child's
// revision, and the records whose contents were fetched.
template <class R>
struct ServerChildren {
    std::map<QString, std::int64_t> serverRevisions;
    std::vector<R> fetched;
};

} // namespace tf
