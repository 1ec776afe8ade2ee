#pragma once

#include <QString>

namespace tf::app {

struct Account;
class SignInWindowController;

// What the launch lends the sign-in that runs without a person: its
// sign-in window, the start of a session and the system log.
class SignInLaunch {
public:
    virtual ~SignInLaunch() = default;

    // Opens the sign-in window (the automation steps included).
    virtual void showSignIn() = 0;
    // The window that is open, or none (never opened, or the session has
    // started and closed it).
    virtual SignInWindowController* signInWindow() = 0;
    virtual void startSession(const Account& account, bool startsNewAccount) = 0;
    virtual void log(const QString& line) = 0;
};

} // namespace tf::app
