#pragma once

// An engine over an in-memory store migrated for real, a scripted transport
// and a hand-driven clock (test code only), with short makers for rows.

#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"
#include "testing/net/FakeTransport.h"
#include "testing/store/StoreFixture.h"

#include <memory>

namespace tf::testing {

class SyncEngineFixture : public StoreFixture {
protected:
    FakeClock clock;
    std::shared_ptr<FakeTransport> server = std::make_shared<FakeTransport>();
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, server, kMe, clock);
};

} // namespace tf::testing
