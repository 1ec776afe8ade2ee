#pragma once

#include "crdt/ChangeHash.h"

namespace tf::crdt::RandomActor {

// A fresh actor from the kernel's random source; throws DocumentError when there is none.
ActorId generate();

} // namespace tf::crdt::RandomActor
