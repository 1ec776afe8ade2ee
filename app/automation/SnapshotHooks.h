#pragma once

namespace tf::kit {
class DialogPrompter;
}

namespace tf::app {

// Lends a scripted run the dialog answering and the window dump; the
// watcher learns of sheets from `prompter`.
void installSnapshotHooks(kit::DialogPrompter* prompter);

} // namespace tf::app
