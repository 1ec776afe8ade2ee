#pragma once

#include "core/handoff/SharedInbox.h"

#include <QString>

#include <functional>

namespace tf::app {

class AppModel;

// Makes a to-do of one captured item in its list or the Inbox and confirms
// it with the model's toast; the import runs on through the model's write
// path, which reports its failure. Without lists or an Inbox the item is
// dropped; a failed write of the item shows the failure alert and no toast.
// `stored` hears, once the to-do is in the store or could not be written
// (before any link of it is described), whether a write failed, so that
// the card keeps what was typed until then.
void addToInbox(const SharedInbox::Item& item, AppModel& model, std::function<void(bool failed)> stored = {});

// Where each addition keeps its item until the import is done: a private
// folder of the application home, so nothing else on the machine can
// plant or read files there.
QString captureFolders();
// Imports what additions cut short by the end of the program left behind;
// the session start runs it.
void importLeftoverCaptures(AppModel& model);

} // namespace tf::app
