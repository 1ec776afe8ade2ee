#pragma once

#include <QStringList>

namespace tf::app {

// While one lives, every confirmation answers yes without asking and its
// message is noted for the report; the answer is cleared when it ends,
// also when the item it guards throws. Only the scripted run's steps that
// perform menu items make one. Main thread only.
class ScriptedConfirmation {
public:
    ScriptedConfirmation();
    ~ScriptedConfirmation();

    ScriptedConfirmation(const ScriptedConfirmation&) = delete;
    ScriptedConfirmation& operator=(const ScriptedConfirmation&) = delete;

    // Whether an answer is set now.
    static bool active();
    // The messages answered so, oldest first.
    static QStringList confirmed();
};

} // namespace tf::app
