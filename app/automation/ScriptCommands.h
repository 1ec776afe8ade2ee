#pragma once

#include "app/shell/Selection.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace tf {
class Clock;
namespace kit {
class ActionRouter;
}
} // namespace tf

namespace tf::app {

class AppModel;
class MainWindowController;
class Settle;

// Runs one step of a script: a command of the table by its exact name, or
// else the name as an action sent up the main window's responder chain.
// A command whose family is not built yet is recorded like a name nobody
// handled and never sent up the chain. Nothing here throws or stops the
// run: failures are logged or recorded. Main thread only.
class ScriptCommands {
public:
    struct Context {
        MainWindowController* controller = nullptr;
        AppModel* model = nullptr;
        Settle* settle = nullptr;
        // The chain the fallback sends along; none: only Qt slots answer.
        kit::ActionRouter* router = nullptr;
        Clock* clock = nullptr;
        // Opens another main window showing the selection; none: "newWindow"
        // opens nothing.
        std::function<void(const std::optional<Selection>&)> openWindow;
    };

    // Carried from step to step; only "run" and "wait" change it.
    struct WaitState {
        std::int64_t baseline = 0;
        bool anyChange = true;
    };

    using Body = std::function<QCoro::Task<void>(ScriptCommands&, QString argument)>;

    explicit ScriptCommands(Context context);

    QCoro::Task<void> runScriptCommand(QString name, QString argument);

    const Context& context() const { return context_; }
    WaitState& waitState() { return wait_; }

    // Records a step nobody handled: the log line and the report entry.
    static void nobodyHandled(const QString& name);
    // The step as the script wrote it: the name, and ":" and the argument
    // when it had a colon.
    static QString stepText(const QString& name, const QString& argument);
    // Records a step whose command found nothing to act on.
    static void recordSkipped(const QString& name, const QString& argument);

    // Whether a command of that name has a body.
    static bool handles(const QString& name) { return bodies().contains(name); }

    // The undo manager steps of the main window are grouped on.
    static bool opensUndoGroup(const QString& name);

private:
    // The bodies built so far, by command name.
    static const std::map<QString, Body>& bodies();
    static QCoro::Task<void> waitCommand(ScriptCommands& commands, QString argument);
    static QCoro::Task<void> sleepCommand(ScriptCommands& commands, QString argument);

    void fallback(const QString& name);
    bool sendUpChain(const QString& name);

    Context context_;
    WaitState wait_;
};

} // namespace tf::app
