#pragma once

#include <QString>

namespace tf::app {

class MainWindowController;

// Opens a to-do link handed to the program from outside in `controller`'s
// window: the window comes forward with the to-do's list shown and the
// to-do selected. A to-do not stored yet waits for one sync round, which
// every link waiting in that window shares; one still missing then, or a
// text that is no to-do link, is told in a toast. Main thread only.
void openTaskLinks(const QString& link, MainWindowController& controller);

namespace OpenTaskLinks {

QString notALinkText();
QString notInAccountText();

} // namespace OpenTaskLinks
} // namespace tf::app
