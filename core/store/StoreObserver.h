#pragma once

#include "platform/sql/Observation.h"

namespace tf {

// One observation of every commit that changed the store. Cancelling it, or
// releasing it, stops the calls; once cancel() returns no call follows.
class StoreObserver final {
public:
    explicit StoreObserver(sql::Observation cancellable) : cancellable_(std::move(cancellable)) {}

    void cancel() { cancellable_.cancel(); }
    bool isActive() const { return cancellable_.isActive(); }

private:
    sql::Observation cancellable_;
};

} // namespace tf
