/*
 * Turns timer requests into systemctl and systemd-run command lines and reads back their exit
 * codes and output. Every command goes through the one runner, which blocks the caller until it
 * returns. No state is kept here: systemd itself holds the timers, so they are listed from it each
 * time.
 */
#include "platform/notifications/SystemdUserTimers.h"

#include "platform/error/TfError.h"

#include <QProcess>

namespace tf {

namespace {

const QString systemctl = QStringLiteral("systemctl");
const QString timerSuffix = QStringLiteral(".timer");

} // namespace

SystemdUserTimers::Runner SystemdUserTimers::processRunner()
{
    return [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, arguments);
        Run run;
        // On a timeout the process is killed and briefly waited for, and the untouched Run goes
        // back with its exit code of -1.
        if (!process.waitForStarted(10'000) || !process.waitForFinished(10'000)) {
            process.kill();
            process.waitForFinished(1000);
            return run;
        }
        // A crashed program has no meaningful exit code, so it too counts as -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = process.readAllStandardOutput();
        return run;
    };
}

SystemdUserTimers::SystemdUserTimers(Runner runner) : run_(std::move(runner)) {}

bool SystemdUserTimers::available()
{
    // Answers only when the user's manager runs and can be reached.
    return run_(systemctl, {QStringLiteral("--user"), QStringLiteral("show-environment")}).exitCode == 0;
}

QStringList SystemdUserTimers::waiting(const QString& prefix)
{
    const Run listed = run_(systemctl, {QStringLiteral("--user"), QStringLiteral("list-units"), QStringLiteral("--all"),
        QStringLiteral("--type=timer"), QStringLiteral("--no-legend"), QStringLiteral("--plain"), prefix + QStringLiteral("*") + timerSuffix});
    QStringList names;
    if (listed.exitCode != 0)
        return names;
    for (const QByteArray& line : listed.output.split('\n')) {
        // The unit name is the first column: "a-1.timer loaded active" gives "a-1.timer", returned
        // as "a-1".
        const QString unit = QString::fromUtf8(line.trimmed().split(' ').value(0));
        if (unit.startsWith(prefix) && unit.endsWith(timerSuffix))
            names.append(unit.chopped(timerSuffix.size()));
    }
    return names;
}

void SystemdUserTimers::set(const Timer& timer)
{
    // systemd-run refuses a unit name that is still in use, so the old timer has to go first.
    remove(timer.name);
    // --collect unloads the unit even after a failed run, which frees its name. AccuracySec=1s
    // replaces systemd's default leeway of a minute.
    QStringList arguments{QStringLiteral("--user"), QStringLiteral("--quiet"), QStringLiteral("--collect"),
        QStringLiteral("--unit=") + timer.name, QStringLiteral("--on-calendar=") + calendar(timer.at),
        QStringLiteral("--timer-property=AccuracySec=1s")};
    for (auto it = timer.environment.begin(); it != timer.environment.end(); ++it)
        arguments.append(QStringLiteral("--setenv=") + it.key() + QLatin1Char('=') + it.value());
    // Ends systemd-run's own options, so that dashes in the command's arguments are left to the
    // command.
    arguments.append(QStringLiteral("--"));
    arguments.append(timer.command);
    const Run made = run_(QStringLiteral("systemd-run"), arguments);
    if (made.exitCode != 0)
        throw TfError(QStringLiteral("the timer %1 could not be made (systemd-run: %2)").arg(timer.name).arg(made.exitCode));
}

void SystemdUserTimers::remove(const QString& name)
{
    // Stopping a timer that waits for nothing fails harmlessly.
    run_(systemctl, {QStringLiteral("--user"), QStringLiteral("stop"), name + timerSuffix});
}

QString SystemdUserTimers::calendar(const QDateTime& at)
{
    // Converted to UTC and marked so, which keeps the instant independent of the time zone systemd
    // runs in.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

} // namespace tf
