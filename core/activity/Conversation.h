#pragma once

#include "core/model/records/CommentRecord.h"
#include "core/model/records/TaskRecord.h"

#include <cstdint>
#include <vector>

namespace tf {

class Store;

// The comment thread of one to-do as the signed-in user sees it.
struct Conversation {
    TaskRecord task;
    // Every comment of the to-do, in ascending id order (oldest first).
    std::vector<CommentRecord> comments;
    // Comments by others whose id sorts after the user's read-through id.
    std::int64_t unread = 0;

    bool operator==(const Conversation&) const = default;
};

namespace activity {

// Every to-do with at least one comment, the one with the greatest comment
// id first. Ids compare as plain text, not as the times inside them, so a
// comment made in the read-through id's own millisecond but sorting after
// it is unread. A to-do missing from the database gives none; without a
// stored user id nothing is unread. One read; throws the database's error.
std::vector<Conversation> conversations(const Store& store);

} // namespace activity
} // namespace tf
