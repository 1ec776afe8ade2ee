#include "app/automation/steps/ShellSteps.h"

#include "app/automation/Settle.h"
#include "app/automation/SnapshotLog.h"
#include "platform/async/OneShot.h"

#include <QProcess>
#include <QTimer>

namespace tf::app {

namespace {

// How the shell ended: its exit code, or why there is none, and what it
// printed.
struct Ended {
    std::optional<int> code;
    QString why;
    QByteArray printed;
};

// Runs `command` with the shell and ends when the shell has, the event loop
// running all the while: a command that hangs holds only its step.
QCoro::Task<Ended> runShell(QString shell, QString command)
{
    QProcess process;
    process.setProgram(shell);
    process.setArguments({QStringLiteral("-c"), command});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    OneShot<Ended> ended;
    // Resumed from a timer, never inside the process's own signal, so
    // that the process may go when the step ends.
    const auto end = [ended](Ended how) { QTimer::singleShot(0, [ended, how]() mutable { ended.resolve(how); }); };
    QObject::connect(&process, &QProcess::finished, [end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit ? Ended{code, {}, {}} : Ended{std::nullopt, QStringLiteral("crashed"), {}});
    });
    QObject::connect(&process, &QProcess::errorOccurred, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            end(Ended{std::nullopt, QStringLiteral("not started"), {}});
        }
    });
    process.start();
    Ended how = co_await ended;
    how.printed = process.readAll();
    co_return how;
}

} // namespace

QString& ShellSteps::shell()
{
    static QString program = QStringLiteral("/bin/sh");
    return program;
}

QCoro::Task<void> ShellSteps::run(ScriptCommands& commands, QString argument)
{
    // The next "wait" counts changes from here and asks for the server.
    ScriptCommands::WaitState& state = commands.waitState();
    if (state.anyChange) {
        Settle* settle = commands.context().settle;
        state.baseline = settle ? settle->changes() : 0;
        state.anyChange = false;
    }
    QCoro::Task<Ended> running = runShell(shell(), argument);
    const Ended how = co_await std::move(running);
    // Nothing of a run reaches standard output or error: what the command
    // printed goes to the run's log.
    const QString output = QString::fromLocal8Bit(how.printed).trimmed();
    if (!output.isEmpty()) {
        snapshotLog(QStringLiteral("snapshot: run printed: ") + output);
    }
    if (how.code != 0) {
        const QString status = how.code ? QString::number(*how.code) : how.why;
        snapshotLog(QStringLiteral("snapshot: run failed (") + status + QStringLiteral("): ") + argument);
    }
}

const std::map<QString, ScriptCommands::Body>& ShellSteps::bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("run"), &ShellSteps::run},
    };
    return table;
}

} // namespace tf::app
