#pragma once

#include "app/shell/ConfirmationScript.h"

namespace tf::app {

// The tests' side of the confirmation script: they set the answer every
// confirmation gets instead of asking, and read the messages so answered.
class ConfirmationScriptTesting {
public:
    static void setAnswer(std::optional<bool> answer) { ConfirmationScript::setAnswer(answer); }
    static const QStringList& log() { return ConfirmationScript::log(); }
    static void clearLog() { ConfirmationScript::clearLog(); }
};

} // namespace tf::app
