// The user's systemd through a recording runner: the commands each call
// runs, with their arguments as a list, and how their answers are read.

#include "platform/notifications/SystemdUserTimers.h"

#include "platform/error/TfError.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tf {
namespace {

// Stands in for both programs: it records each command, answers with the exit code set for that
// program and returns the listing for list-units alone. The runner captures this object by
// address, so it must outlive the timers made from it.
struct ScriptedSystemd {
    QStringList calls;
    // Exit codes by program; 0 when not named.
    QMap<QString, int> exitCodes;
    QByteArray listing;

    SystemdUserTimers timers()
    {
        return SystemdUserTimers([this](const QString& program, const QStringList& arguments) {
            // Joined with spaces for easy comparison, so the text does not show where one argument
            // ends and the next begins.
            calls << (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            SystemdUserTimers::Run run;
            run.exitCode = exitCodes.value(program, 0);
            if (arguments.contains(QStringLiteral("list-units")))
                run.output = listing;
            return run;
        });
    }
};

TEST(SystemdUserTimers, MakesListsAndStopsTransientTimersOfTheUsersManager)
{
    ScriptedSystemd systemd;
    SystemdUserTimers timers = systemd.timers();
    EXPECT_TRUE(timers.available());
    systemd.exitCodes.insert(QStringLiteral("systemctl"), 1);
    EXPECT_FALSE(timers.available()) << "no user manager answers";
    systemd.exitCodes.clear();

    UserTimers::Timer timer;
    timer.name = QStringLiteral("tallyforge-remind-1f-r1");
    // One hour ahead of UTC, so 09:30 here must appear as 08:30 in the calendar text.
    timer.at = QDateTime(QDate(2026, 5, 4), QTime(9, 30), QTimeZone(3600));
    timer.command = {QStringLiteral("/usr/bin/tallyforge"), QStringLiteral("--remind"), QStringLiteral("r1")};
    timer.environment.insert(QStringLiteral("TF_APP_HOME"), QStringLiteral("/home/ann/my home"));
    // Drops the commands recorded by the available() checks, leaving just those of set().
    systemd.calls.clear();
    timers.set(timer);
    EXPECT_EQ(systemd.calls,
        (QStringList{QStringLiteral("systemctl --user stop tallyforge-remind-1f-r1.timer"),
            QStringLiteral("systemd-run --user --quiet --collect --unit=tallyforge-remind-1f-r1 "
                           "--on-calendar=2026-05-04 08:30:00 UTC --timer-property=AccuracySec=1s "
                           "--setenv=TF_APP_HOME=/home/ann/my home -- /usr/bin/tallyforge --remind r1")}))
        << "the old timer of that name goes first; the instant is written in UTC";

    // Only systemd-run fails here; the stop before it still succeeds, so the error comes from
    // making the timer.
    systemd.exitCodes.insert(QStringLiteral("systemd-run"), 1);
    EXPECT_THROW(timers.set(timer), TfError);

    // The unrelated timer and the blank line at the end must both be filtered out by the prefix
    // check.
    systemd.listing = "tallyforge-remind-1f-r1.timer loaded active waiting Timer\n"
                      "tallyforge-remind-1f-r2.timer loaded active waiting Timer\n"
                      "other.timer loaded active waiting Timer\n\n";
    EXPECT_EQ(timers.waiting(QStringLiteral("tallyforge-remind-1f-")),
        (QStringList{QStringLiteral("tallyforge-remind-1f-r1"), QStringLiteral("tallyforge-remind-1f-r2")}));
    // The listing is still filled in, so an empty result shows that the exit code is checked
    // before the output is read.
    systemd.exitCodes.insert(QStringLiteral("systemctl"), 1);
    EXPECT_TRUE(timers.waiting(QStringLiteral("tallyforge-remind-1f-")).isEmpty());
}

} // namespace
} // namespace tf
