#pragma once

#include "app/capture/RunningApplication.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf::app {

// What capture asks of the desktop, behind one interface so tests give
// their own. Every question may go unanswered: capture treats silence as
// "nothing here".
class CaptureSystem {
public:
    virtual ~CaptureSystem() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // How this program identifies itself; none when it cannot tell.
    virtual std::optional<QString> ownBundleID() = 0;
    virtual std::vector<RunningApplication> runningApplications(const QString& bundleID) = 0;
    // Whether the desktop lets this program read other programs' selection,
    // asked without any prompt.
    virtual bool trusted() = 0;
    // The text selected in the application's focused element, untrimmed.
    virtual std::optional<QString> selectedText(const RunningApplication& application) = 0;
    // Runs a script for its text answer; none on any failure or where the
    // desktop runs no scripts.
    virtual std::optional<QString> runScript(const QString& source) = 0;
};

} // namespace tf::app
