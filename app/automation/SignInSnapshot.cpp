/*
 * Puts the sign-in window into a state named by environment variables, draws it to a PNG and
 * reports the outcome through the exit callback it is given. stage() runs the sequence: it applies
 * the state, sleeps on the clock, then hands over to saveSignInSnapshot(), which makes the one
 * call to exit. prepareAppearance() stands apart, as it acts on the whole program and not on a
 * window. When stage() returns early, exit is not called and the program goes on running.
 */
#include "app/automation/SignInSnapshot.h"

#include "app/automation/windows/WindowDumpFile.h"
#include "app/signin/SignInWindowController.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/drawing/Pictures.h"
#include "platform/clock/Clock.h"

#include <QComboBox>
#include <QLineEdit>

#include <chrono>

namespace tf::app::SignInSnapshot {
namespace {

const QString snapshotKey = QStringLiteral("TF_SNAPSHOT");

void pick(SignInWindowController& window, ServerChoice choice)
{
    const qsizetype index = window.choices.indexOf(choice);
    // A choice the window does not offer leaves the picker as it was.
    if (index < 0) {
        return;
    }
    if (choice == ServerChoice::other) {
        window.serversShown = true;
        window.render();
    }
    window.serverPicker->setCurrentIndex(int(index));
    window.refreshOptions();
}

} // namespace

QString sampleEmail()
{
    return QStringLiteral("sam@example.org");
}

QString sampleNewEmail()
{
    return QStringLiteral("robin@example.org");
}

QString sampleName()
{
    return QStringLiteral("Robin");
}

void prepareAppearance(const QProcessEnvironment& environment)
{
    const QString key = QStringLiteral("TF_SNAPSHOT_APPEARANCE");
    if (environment.contains(snapshotKey) && environment.contains(key)) {
        // The match is exact, so "Dark" gives light too; without the key the appearance is left
        // alone.
        kit::ApplicationPalette::show(environment.value(key) == QStringLiteral("dark"));
    }
}

void applyState(SignInWindowController& window, const QProcessEnvironment& environment)
{
    const QString picked = environment.value(QStringLiteral("TF_SNAPSHOT_PICK"));
    if (picked == QStringLiteral("other")) {
        pick(window, ServerChoice::other);
    } else if (picked == QStringLiteral("production")) {
        pick(window, ServerChoice::production);
    }
    const QString shown = environment.value(QStringLiteral("TF_SNAPSHOT_SIGN_IN"));
    if (shown == QStringLiteral("code")) {
        window.email->setText(sampleEmail());
        window.step = SignInWindowController::CodeStep{sampleEmail(), SignInWindowController::codeNoteFor(sampleEmail())};
        window.render();
        window.codeField->setFocus();
    } else if (shown == QStringLiteral("name")) {
        window.nameField->setText(sampleName());
        // Only the address of the account is filled in; its other three strings stay empty.
        window.step = SignInWindowController::NameStep{Account{QString(), sampleNewEmail(), QString(), QString()}, sampleName()};
        window.render();
        window.nameField->setFocus();
    }
}

// The coroutine outlives the call that starts it, so it keeps its own `environment` and `exit`;
// `clock` is a reference and has to live until the sleep ends.
QCoro::Task<void> stage(SignInWindowController* target, QProcessEnvironment environment, Clock& clock, Exit exit)
{
    // If the window is destroyed during the sleep this reads null, and saveSignInSnapshot() turns
    // that into status 1.
    const QPointer<SignInWindowController> window(target);
    if (!window || !environment.contains(snapshotKey) || environment.contains(QStringLiteral("TF_SIGN_IN_EMAIL"))) {
        co_return;
    }
    applyState(*window, environment);
    try {
        co_await clock.sleep(std::chrono::milliseconds(delayMs));
    } catch (const ClockStopped&) {
        co_return;
    }
    saveSignInSnapshot(window.data(), environment.value(snapshotKey), environment, exit);
}

void saveSignInSnapshot(
    SignInWindowController* window, const QString& path, const QProcessEnvironment& environment, const Exit& exit)
{
    QWidget* view = window ? window->window() : nullptr;
    if (!view || view->isHidden() || view->size().isEmpty()) {
        exit(1);
        return;
    }
    kit::Pictures::renderPNG(view, path);
    const QString dumpKey = QStringLiteral("TF_SNAPSHOT_DUMP");
    if (environment.contains(dumpKey)) {
        writeWindowDump(environment.value(dumpKey));
    }
    exit(0);
}

} // namespace tf::app::SignInSnapshot
