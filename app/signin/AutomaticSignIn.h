#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>

namespace tf {
class Clock;
class SecretStore;
} // namespace tf

namespace tf::app {

class SignInLaunch;
class SignInWindowController;

// Signing in at launch without a person, for development and scripted runs,
// when no account was saved and TF_SIGN_IN_EMAIL names one. The environment
// is the launch's one copy.
namespace AutomaticSignIn {

// A guest session ("guest"), the window driven through its code and name
// steps (TF_SIGN_IN_WITH_CODE "1"), or the development sign-in; against
// TF_SERVER_URL, else the development server on this machine. A failed
// sign-in is logged ("sign in failed: …") and the sign-in window opens.
QCoro::Task<void> automaticSignIn(
    SignInLaunch& launch, QString email, QProcessEnvironment environment, SecretStore& secrets, Clock& clock);

// Types the address, asks for a code, signs in with the code the server
// filled in, and answers the name step as the environment says. Each wait
// is at most 80 checks an eighth of a second apart on `clock`.
QCoro::Task<void> driveCodeSignIn(SignInLaunch& launch, SignInWindowController* target, QString email,
    QProcessEnvironment environment, Clock& clock);

// The picture of the name step next to TF_SNAPSHOT's: ".png" becomes
// "-name-step.png".
QString nameStepPath(const QString& snapshot);

} // namespace AutomaticSignIn
} // namespace tf::app
