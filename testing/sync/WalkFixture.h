#pragma once

// The fixture of the walk's write tests (test code only); their rows come
// from row<R>() of the record makers.

#include "testing/sync/ServerObjectFixture.h"

namespace tf::testing {

class WalkFixture : public ServerObjectFixture {};

} // namespace tf::testing
