/*
 * Switches the shared answer in ConfirmationScript on for an object's lifetime; the answer is not
 * counted, so with nested objects the first to end clears it.
 */
#include "app/automation/ScriptedConfirmation.h"

#include "app/shell/ConfirmationScript.h"

namespace tf::app {

ScriptedConfirmation::ScriptedConfirmation()
{
    ConfirmationScript::setAnswer(true);
}

ScriptedConfirmation::~ScriptedConfirmation()
{
    ConfirmationScript::setAnswer(std::nullopt);
}

bool ScriptedConfirmation::active()
{
    return ConfirmationScript::answer().has_value();
}

QStringList ScriptedConfirmation::confirmed()
{
    return ConfirmationScript::log();
}

} // namespace tf::app
