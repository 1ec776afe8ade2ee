#pragma once

#include "core/model/records/EntityType.h"

#include <span>

namespace tf {

// Which fields of a record name another synced record that the server must
// already hold when this one reaches it: a to-do's list, a membership's
// private folder, a comment's to-do. People are left out: the server makes
// every user itself.
struct RecordReference {
    const char* key;
    EntityType target;
};

class RecordReferences {
public:
    static std::span<const RecordReference> of(EntityType type);
};

} // namespace tf
