#pragma once

#include <QStringList>

#include <optional>

namespace tf::app {

// The process-wide answer the automation driver gives every confirmation
// instead of the user, and the messages so answered. Only that driver,
// inside the process, sets the answer; nothing outside it (environment,
// files, links) can. Main thread only.
class ConfirmationScript {
public:
    static const std::optional<bool>& answer();
    static void setAnswer(std::optional<bool> answer);
    // The messages answered from the script, oldest first.
    static const QStringList& log();
    static void clearLog();
    static void note(const QString& message);
};

} // namespace tf::app
