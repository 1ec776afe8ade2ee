#pragma once

#include <QString>

#include <optional>

namespace tf::app {

// A program on the desktop as capture sees it: what identifies its kind
// (on X11 the window class), its process and the name it shows.
struct RunningApplication {
    std::optional<QString> bundleID;
    qint64 processID = 0;
    std::optional<QString> localizedName;
    // The desktop's handle of its window, so focus can go back to it; 0
    // when there is none.
    quint32 window = 0;

    bool operator==(const RunningApplication&) const = default;
};

} // namespace tf::app
