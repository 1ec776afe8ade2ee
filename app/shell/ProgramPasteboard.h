#pragma once

namespace tf::kit {
class AppPasteboard;
}

namespace tf::app {

// The one pasteboard the program copies to and pastes from: the desktop's
// clipboard, or one held in memory (the automation mode's and tests', so
// that nothing they copy leaves the process). Main thread only.
namespace ProgramPasteboard {

kit::AppPasteboard& shared();

// From now on the program's pasteboard is in memory; chosen at launch,
// before anything is copied.
void useMemory();

} // namespace ProgramPasteboard
} // namespace tf::app
