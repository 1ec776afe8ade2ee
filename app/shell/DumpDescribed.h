#pragma once

#include <QString>

namespace tf::app {

// A view that says itself what the window dump shows of it; the text may
// hold several lines, each printed at the view's depth.
class DumpDescribed {
public:
    virtual ~DumpDescribed() = default;
    virtual QString dumpDescription() const = 0;
};

} // namespace tf::app
