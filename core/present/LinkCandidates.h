#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf {

// The items the user may link an item to, best matches first.
struct LinkCandidates {
    struct Candidate {
        TaskRecord item;
        // Only for an item of another list than the item being linked.
        std::optional<ListRecord> list;
        bool operator==(const Candidate&) const = default;
    };

    std::vector<Candidate> items;
    // The list of the item being linked is private to the user.
    bool isPrivate = false;
    // Drawn from all of the user's lists, not only the item's own.
    bool everywhere = false;

    // Shown beside candidates of other lists.
    static QString otherListsNote();

    bool operator==(const LinkCandidates&) const = default;
};

} // namespace tf
