#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace tf::app {

class CommandBarPanel;
class MainWindowController;

// The command bar as it stands: {"open": false} while it is gone or
// hidden, else its rows, card size, choice, sections, drill, results and
// whether its table fits or scrolls. Main thread only; changes nothing.
QJsonValue commandBarFacts(MainWindowController& controller);

namespace CommandBarFacts {
QJsonObject of(const CommandBarPanel* panel);
}

} // namespace tf::app
