#pragma once

#include "app/shell/ScriptRunning.h"

namespace tf::app {

// Tests raise the flag for a while and lower it again.
class ScriptRunningTesting {
public:
    static void set(bool raised) { ScriptRunning::raised_ = raised; }
};

} // namespace tf::app
