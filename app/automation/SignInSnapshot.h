#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace tf {
class Clock;
}

namespace tf::app {

class SignInWindowController;

// The automation mode's pictures of the sign-in window (TF_SNAPSHOT): the
// window put into the state the environment names, drawn to a PNG, and the
// program ended, so that a script can check the sign-in screens.
namespace SignInSnapshot {

// Ends the program with a status.
using Exit = std::function<void(int status)>;

constexpr int delayMs = 1500;

// Before the window is made: TF_SNAPSHOT_APPEARANCE "dark" makes the whole
// program dark, any other value light.
void prepareAppearance(const QProcessEnvironment& environment);

// After the window is shown, only under TF_SNAPSHOT and without
// TF_SIGN_IN_EMAIL (the automatic sign-in drives the window then): the
// server choice of TF_SNAPSHOT_PICK, the step of TF_SNAPSHOT_SIGN_IN, and
// after 1.5 s on `clock` the picture and the end.
QCoro::Task<void> stage(SignInWindowController* target, QProcessEnvironment environment, Clock& clock, Exit exit);

// Puts the window in the state the environment names, at once.
void applyState(SignInWindowController& window, const QProcessEnvironment& environment);

// Draws the window to `path`, writes the window dump to TF_SNAPSHOT_DUMP
// when `environment` names one, and ends with 0; or ends with 1 when there
// is no window or nothing of it to draw. Files that cannot be written are
// ignored.
void saveSignInSnapshot(
    SignInWindowController* window, const QString& path, const QProcessEnvironment& environment, const Exit& exit);

// The samples the staged steps show.
QString sampleEmail();
QString sampleNewEmail();
QString sampleName();

} // namespace SignInSnapshot
} // namespace tf::app
