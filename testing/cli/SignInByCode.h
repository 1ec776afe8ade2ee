#pragma once

// tf login run against the in-process server, with a person deciding on the
// connect page as the printed code asks.

#include "testing/cli/TfProcess.h"
#include "testing/server/ConnectBrowser.h"

namespace tf::cli::testing {

struct LoginRun {
    int exitCode = -1;
    QString code;
    QByteArray out;
    QByteArray err;
};

// "me", an agent's id, or "deny"; none leaves the code undecided (the
// caller ends it another way through `whileWaiting`).
inline LoginRun loginAndDecide(server::testing::Harness& h, const QString& home, const QString& email,
    const std::optional<QString>& decision, const QStringList& flags = {},
    const std::function<void(TfProcess&)>& whileWaiting = {}, const QMap<QString, QString>& env = {})
{
    // A "--server" among the flags (a relay in front of `h`) replaces h's own address.
    QStringList arguments{QStringLiteral("login")};
    if (!flags.contains(QStringLiteral("--server")))
        arguments << QStringLiteral("--server") << h.base();
    TfProcess tf(home, arguments + flags, env);
    LoginRun run;
    run.code = tf.waitForError(QRegularExpression(QStringLiteral("Check that it shows this code: (\\S+)\n"))).value_or(QString());
    if (!run.code.isEmpty() && decision) {
        server::testing::Browser browser(h);
        const server::testing::Page page = browser.signIn(run.code, email);
        const QString formToken = server::testing::Browser::formToken(page.html);
        const bool deny = *decision == QLatin1String("deny");
        QUrlQuery form = server::testing::Browser::form({{"action", deny ? QStringLiteral("deny") : QStringLiteral("allow")},
            {"form_token", formToken}});
        if (!deny)
            form.addQueryItem(QStringLiteral("as"), *decision);
        browser.post(QStringLiteral("/connect/") + run.code, form);
    }
    if (whileWaiting)
        whileWaiting(tf);
    run.exitCode = tf.waitForExit();
    run.out = tf.out;
    run.err = tf.err;
    return run;
}

} // namespace tf::cli::testing
