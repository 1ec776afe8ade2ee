#pragma once

#include "app/capture/CaptureSystem.h"

#include <xcb/xproto.h>

namespace tf::app {

// Capture on an X11 desktop: the active window's class identifies its
// program, a window of this process is this program, and PRIMARY is the
// selected text. No permission guards the selection here, and no program
// runs scripts for others, so browsers give their selection and Mail
// nothing.
class X11CaptureSystem final : public CaptureSystem {
public:
    explicit X11CaptureSystem(xcb_connection_t* connection);

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<QString> ownBundleID() override;
    std::vector<RunningApplication> runningApplications(const QString& bundleID) override;
    bool trusted() override;
    std::optional<QString> selectedText(const RunningApplication& application) override;
    std::optional<QString> runScript(const QString& source) override;

private:
    xcb_connection_t* connection_;
};

} // namespace tf::app
