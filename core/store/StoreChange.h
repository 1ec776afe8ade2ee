#pragma once

#include "core/model/records/EntityType.h"

#include <QSet>
#include <QString>

#include <map>

namespace tf {

// What one commit changed, as the windows hear it: the synced records it
// inserted, updated or deleted, by type, and where the commit came from.
struct StoreChange {
    // A local edit of this device, or what the server sent (a walk, a live
    // update, the answer to a push).
    enum class Source { device, server };

    Source source = Source::device;
    std::map<EntityType::Case, QSet<QString>> ids;

    bool contains(EntityType type, const QString& id) const
    {
        const auto found = ids.find(type);
        return found != ids.end() && found->second.contains(id);
    }
};

} // namespace tf
