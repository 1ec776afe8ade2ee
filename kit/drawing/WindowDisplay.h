#pragma once

namespace tf::kit {

// Lays out and draws every visible top-level window now, in the
// application's window order, instead of at the window system's next
// frame: what a picture or a measurement taken right after sees is then
// what the window shows. As a frame would, it draws only what was marked
// for drawing since the last one. Hidden windows are left alone. Main
// thread only.
void layOutAndDisplayVisibleWindows();

} // namespace tf::kit
