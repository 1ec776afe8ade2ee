#pragma once

#include <QJsonValue>

namespace tf::app {

class MainWindowController;

// The report's "page": what the detail pane's page editor holds and draws,
// where its caret and placeholder sit, what its format bar shows and what
// the store holds of the page; {"open": false} without a shown editor.
// Main thread only; throws nothing.
QJsonValue pageFacts(MainWindowController& controller);

// The preview window's files, the one it shows and what feeds it; null
// while it is not on screen. The window is one per process.
QJsonValue quickLookFacts(MainWindowController& controller);

} // namespace tf::app
