#pragma once

#include "platform/notifications/UserTimers.h"

#include <QByteArray>

#include <functional>

namespace tf {

// Transient timers of the user's systemd: `systemd-run --user
// --on-calendar=…` makes one (unit "<name>.timer" with its service),
// `systemctl --user` lists and stops them. The commands go through a
// runner, so tests give their own.
class SystemdUserTimers final : public UserTimers {
public:
    struct Run {
        // -1 when the program could not be started or did not end in time.
        int exitCode = -1;
        QByteArray output;
    };
    using Runner = std::function<Run(const QString& program, const QStringList& arguments)>;

    // Starts the program with an argument list, never a shell, and waits
    // at most ten seconds for it.
    static Runner processRunner();

    explicit SystemdUserTimers(Runner runner = processRunner());

    bool available() override;
    QStringList waiting(const QString& prefix) override;
    void set(const Timer& timer) override;
    void remove(const QString& name) override;

    // The calendar text of an instant: "2026-05-04 09:00:00 UTC".
    static QString calendar(const QDateTime& at);

private:
    Runner run_;
};

} // namespace tf
