#pragma once

namespace tf::app {

// Whether the automation mode runs its scripted steps: raised just before
// the first step and never lowered. Kept here so that the windows below the
// automation can read it. Main thread only.
class ScriptRunning {
public:
    static bool isSet() { return raised_; }
    static void raise() { raised_ = true; }

private:
    friend class ScriptRunningTesting;
    static inline bool raised_ = false;
};

} // namespace tf::app
