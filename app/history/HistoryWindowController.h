#pragma once

namespace tf::kit {
class Popover;
} // namespace tf::kit

namespace tf::app {

// The change history of a to-do or a list, in a window of its own or in a
// popover that can be torn off. It keeps the popover it showed last, held
// weakly: the list menu closes that one before it opens, unless it has been
// torn off into a window.
class HistoryWindowController {
public:
    // The history popover shown last, while it exists.
    static kit::Popover* shownPopover();
    static void setShownPopover(kit::Popover* popover);
    // Closes the last popover at once when it shows attached to its anchor;
    // a history torn off into a window stays open.
    static void closeAttachedPopover();
};

} // namespace tf::app
