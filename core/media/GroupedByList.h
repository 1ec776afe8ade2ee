#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"

#include <vector>

namespace tf {

class Store;

namespace media {

struct ListGroup {
    ListRecord list;
    std::vector<TaskRecord> tasks;
    bool operator==(const ListGroup&) const = default;
};

// The to-dos under their lists, in the user's sidebar order, each group in
// the order given. Lists without to-dos and to-dos of lists the user cannot
// reach are left out. Throws the database's error.
std::vector<ListGroup> groupedByList(const Store& store, const std::vector<TaskRecord>& tasks);

} // namespace media
} // namespace tf
