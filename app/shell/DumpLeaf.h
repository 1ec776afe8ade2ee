#pragma once

#include "app/shell/DumpDescribed.h"

namespace tf::app {

// A described view whose own description covers what it holds: the dump
// does not go into its children.
class DumpLeaf : public DumpDescribed {};

} // namespace tf::app
