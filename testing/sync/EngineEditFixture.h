#pragma once

// The checks of the local-edit tests over the engine fixture (test code
// only), for tests that push or undo what local edits wrote.

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SyncEngineFixture.h"

namespace tf::testing {

class EngineEditFixture : public EditChecks<SyncEngineFixture> {};

} // namespace tf::testing
