#pragma once

#include "core/store/Store.h"
#include "platform/sql/Handle.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tf::SearchHits {

// Store::search inside a read of the caller's (a read apart on a worker
// included): at most `limit` hits in the user's lists, best first, one per
// to-do.
std::vector<Store::SearchHit> search(const QString& query, std::int64_t limit, sql::Handle& h);

} // namespace tf::SearchHits
