#pragma once

#include "core/model/records/EntityType.h"
#include "core/store/PendingKind.h"

#include <QString>

#include <cstdint>

namespace tf {

// One queued change as read back from `pending`. Its place in the queue
// (seq) orders the rows but is not part of the value.
struct Pending {
    EntityType type = EntityType::root;
    QString id;
    PendingKind kind = PendingKind::update;
    // Local changes folded into the row since it was queued, from 1.
    std::int64_t generation = 1;

    friend bool operator==(const Pending&, const Pending&) = default;
};

} // namespace tf
