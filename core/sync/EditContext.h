#pragma once

#include "core/model/rules/Limits.h"
#include "core/store/QueueMembers.h"

#include <QString>

#include <memory>

namespace tf {

class Clock;
class Store;

// What every local edit works with: the store it writes, the signed-in user
// it writes as, the limits its checks apply, and the clock that stamps it
// and dates its new ids. The engine gives one to each kind of edit; a test
// makes one over a store of its own. The clock must outlive it.
struct EditContext {
    std::shared_ptr<Store> store;
    QString userID;
    Limits limits;
    Clock& clock;

    // A new time-ordered id for a record made now.
    QString newID() const;
    // The stored record, or EngineError::notFound with its id.
    template <StoredRecord R>
    R existing(const QString& id) const;
};

} // namespace tf
