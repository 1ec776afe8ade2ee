#pragma once

#include "app/automation/facts/probes/FactMaps.h"

#include <QJsonObject>

namespace tf::app {

class MainWindowController;
class StoredTasks;

// The main window's 46 facts for the end-of-run report: the window, its
// toolbar and sync status, the toast and the to-do links' pasteboard, the
// list header, the add bar, the sidebar, the activity popover and its
// torn-off window, three store reads and what the steps recorded. A
// missing window, pane or record gives its neutral value (0, -1, the empty
// text, an empty list or map, null), never a throw. It lays out the views
// it measures and changes nothing a person sees. Main thread only; the
// store reads are synchronous.
QJsonObject mainWindowFacts(MainWindowController& controller);

// The same facts but "ids", and that one as its map, for a writer that
// takes the map as it is.
struct MainWindowFactsApart {
    QJsonObject keys;
    FactMaps::TextMap ids;
};
MainWindowFactsApart mainWindowFactsApart(MainWindowController& controller);
// The same with "ids" from the stored to-dos already read.
MainWindowFactsApart mainWindowFactsApart(MainWindowController& controller, const StoredTasks& stored);

// The facts by area (MainWindowFacts*.cpp), each adding its keys.
namespace MainWindowFacts {

void addWindowFacts(MainWindowController& controller, QJsonObject& facts);
void addHeaderFacts(MainWindowController& controller, QJsonObject& facts);
void addAddBarFacts(MainWindowController& controller, QJsonObject& facts);
void addSidebarFacts(MainWindowController& controller, QJsonObject& facts);
void addActivityFacts(MainWindowController& controller, QJsonObject& facts);
// All but "ids", which taskIDs gives.
void addStoreFacts(MainWindowController& controller, QJsonObject& facts);
// The first stored to-do's id by title, of the to-dos in the store's order.
FactMaps::TextMap taskIDs(const StoredTasks& stored);
void addRecordFacts(QJsonObject& facts);

} // namespace MainWindowFacts
} // namespace tf::app
