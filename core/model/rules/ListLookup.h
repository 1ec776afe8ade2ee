#pragma once

#include "core/model/records/ListRecord.h"

#include <QString>

#include <functional>
#include <vector>

namespace tf {

// How a typed name or id finds a list.
namespace ListLookup {

struct Result {
    std::vector<ListRecord> matches;
    std::vector<ListRecord> suggestions;
    friend bool operator==(const Result&, const Result&) = default;
};

// Called with a list's id and the trimmed query: whether the query names
// that list by its id.
using IDMatches = std::function<bool(const QString& listID, const QString& query)>;

// Looks by id, then by title, then by name (a leading emoji ignored); when
// nothing matches, suggests up to three lists. Both keep the input order.
Result find(const QString& query, const std::vector<ListRecord>& lists, const IDMatches& idMatches);

} // namespace ListLookup

} // namespace tf
