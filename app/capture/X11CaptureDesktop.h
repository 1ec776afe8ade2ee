#pragma once

namespace tf::app {

// On an X11 session: the hot key's grabber, capture from the active
// window, and the card's keyboard, return and every-workspace requests.
// Elsewhere (Wayland, offscreen) nothing is installed, so the hot key
// reports itself unavailable and capture reads nothing. Asked again, it
// only sets the card's requests anew. Undone before the application's
// end, while its connection is still open.
void installX11CaptureDesktop();

} // namespace tf::app
