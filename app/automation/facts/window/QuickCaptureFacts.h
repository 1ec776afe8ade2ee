#pragma once

#include <QJsonObject>

#include <optional>

namespace tf::app {

class QuickCapturePanel;

// What the quick-capture card shows, read the moment a step asks: its
// preview's site and description, the picture's size, the two buttons and
// the keys that press them, the chosen list and the hints among its texts.
// Main thread only.
QJsonObject quickCaptureFacts(const QuickCapturePanel& panel);

// True once the card's description (the captured page's) has text; none
// while it is empty. The probe of a bounded wait.
std::optional<bool> quickCaptureHasAbout(const QuickCapturePanel* panel);

} // namespace tf::app
