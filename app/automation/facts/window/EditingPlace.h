#pragma once

#include <QString>

namespace tf::app {

class MainWindowController;

// Where the window's keyboard is typing: "list title" in the list's title
// field, "sidebar" in a sidebar row's rename field, "other" in any other
// one-line field, the empty text when no such field has the focus. Main
// thread only.
QString editingPlace(const MainWindowController& controller);

} // namespace tf::app
