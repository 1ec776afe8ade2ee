#pragma once

namespace tf::kit {
class AppPasteboard;
}

namespace tf::app {

// The program's pasteboard, made on first use: the desktop's clipboard, or
// in the automation mode (TF_SNAPSHOT set) one held in this process, so
// that a script's copies never reach the desktop.
kit::AppPasteboard& appPasteboard();

} // namespace tf::app
