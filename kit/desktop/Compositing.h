#pragma once

namespace tf::kit {

// Whether see-through pixels of a top-level window show what lies behind
// it: everywhere but on an X server without a compositing manager, where
// they show black and a rounded window needs an opaque shape instead.
bool windowsSeeThrough();

} // namespace tf::kit
