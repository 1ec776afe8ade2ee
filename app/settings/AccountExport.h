#pragma once

#include <QByteArray>

namespace tf {
class JSONValue;
}

namespace tf::app {

class AppModel;

// The export of the whole account, for the Account tab and the File menu
// alike: a save panel, then everything the user sees as pretty JSON with
// sorted keys, written whole or not at all, and shown in the file manager.
// Returns at once; a failure is shown in the failure alert and leaves any
// earlier file as it was.
void exportData(AppModel& model);

// The value indented, its keys sorted.
QByteArray prettyJSON(const JSONValue& value);

} // namespace tf::app
