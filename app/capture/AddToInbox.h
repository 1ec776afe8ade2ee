#pragma once

#include "core/handoff/SharedInbox.h"

#include <QString>

namespace tf::app {

class AppModel;

// Makes a to-do of one captured item in its list or the Inbox and confirms
// it with the model's toast; the import runs on through the model's write
// path, which reports its failure. Without lists or an Inbox the item is
// dropped; a failed write of the item shows the failure alert and no toast.
void addToInbox(const SharedInbox::Item& item, AppModel& model);

// Where each addition keeps its item until the import is done: a private
// folder of the application home, so nothing else on the machine can
// plant or read files there.
QString captureFolders();
// Imports what additions cut short by the end of the program left behind;
// the session start runs it.
void importLeftoverCaptures(AppModel& model);

} // namespace tf::app
