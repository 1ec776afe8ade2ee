#pragma once

#include <QJsonObject>

namespace tf::app {

class MainWindowController;

// The report's detail pane keys: "detail_open", "detail_axis",
// "detail_writing", "detail_latest", "detail_check_hit",
// "comment_box_height", "related", "page" and
// "detail_window_titles_hidden". The pane's measures that mean one to-do
// are empty unless exactly one is selected. Main thread only.
QJsonObject reportDetailFacts(MainWindowController& controller);

} // namespace tf::app
