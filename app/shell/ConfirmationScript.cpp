/*
 * Holds the scripted answer and the log of messages in two function-local statics that last for
 * the whole process. The answer starts as none, and changing it leaves the log alone, as clearing
 * the log leaves the answer.
 */
#include "app/shell/ConfirmationScript.h"

namespace tf::app {

namespace {

std::optional<bool>& scripted()
{
    static std::optional<bool> answer;
    return answer;
}

QStringList& logged()
{
    static QStringList messages;
    return messages;
}

} // namespace

const std::optional<bool>& ConfirmationScript::answer()
{
    return scripted();
}

void ConfirmationScript::setAnswer(std::optional<bool> answer)
{
    scripted() = answer;
}

const QStringList& ConfirmationScript::log()
{
    return logged();
}

void ConfirmationScript::clearLog()
{
    logged().clear();
}

void ConfirmationScript::note(const QString& message)
{
    logged().append(message);
}

} // namespace tf::app
