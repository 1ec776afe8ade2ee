/*
 * Asks the user how to report or block someone, then sends the choice in a coroutine that runs on
 * after the dialog has ended. showReportDialog() checks the connection, asks the report alert and,
 * for a block alone, a confirmation, then packs the answers into a Send for sendReport(). That
 * coroutine shows a failure, or on success runs the callback, nudges the sync and says thanks.
 * Both coroutines log what they catch instead of letting it out.
 */
#include "app/sharing/ReportDialog.h"

#include "app/shell/AppModel.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>

namespace tf::app {

namespace {

// A free function has no class context for translations, so the context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("tf::app::ReportDialog", text);
}

kit::Prompt message(const QString& text, const QString& informative = {})
{
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::alert;
    prompt.message = text;
    prompt.informative = informative;
    prompt.buttons = {tr("Done")};
    return prompt;
}

void logFailure(const std::exception_ptr& error)
{
    DiagnosticLog::shared().record(QStringLiteral("report"), DiagnosticLog::describe(error),
                                   QDateTime::currentDateTimeUtc());
}

// What the send holds, read when the button was pressed.
struct Send {
    ReportPrompt prompt;
    QString note;
    bool alsoBlock = false;
    bool blockOnly = false;
    std::function<void()> onDone;
    QPointer<AppModel> model;
    // Shared ownership keeps the engine and the coordinator alive until the send ends, even when
    // the model, held only weakly above, is deleted first.
    std::shared_ptr<SyncEngine> engine;
    std::shared_ptr<SyncCoordinator> coordinator;
    kit::Prompter* prompter = nullptr;
    // The prompter's own object, when it is one: no alert once it is gone.
    QPointer<QObject> prompterAlive;
};

bool canAsk(const Send& send)
{
    return send.prompter && (send.prompterAlive || !dynamic_cast<QObject*>(send.prompter));
}

// Send is taken by value so that it lives in the coroutine's frame; a reference would dangle after
// the first suspension.
QCoro::Task<void> sendReport(Send send)
{
    try {
        // The inner try covers the send alone. Once it has succeeded, an exception from the
        // callback, the nudge or the thanks is only logged and never shown as a failed send.
        bool blocked = false;
        try {
            QCoro::Task<bool> sent = send.prompt.send(send.engine, send.note, send.alsoBlock, send.blockOnly);
            blocked = co_await std::move(sent);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            logFailure(error);
            if (canAsk(send)) {
                send.prompter->ask(ReportAlerts::failure(ReportPrompt::failure(error)));
            }
            co_return;
        }
        // `blocked` is the result of the send, not the box the user ticked.
        if (blocked && send.onDone && send.model) {
            send.onDone();
        }
        send.coordinator->nudge();
        if (!send.blockOnly && canAsk(send)) {
            send.prompter->ask(ReportAlerts::thanks(send.prompt, blocked));
        }
    } catch (...) {
        logFailure(std::current_exception());
    }
}

void startSend(Send send)
{
    // Dropping the task does not cancel it: a QCoro task starts at once and runs to its end by
    // itself. Nobody awaits it, so sendReport() has to catch its own exceptions.
    static_cast<void>(sendReport(std::move(send)));
}

} // namespace

namespace ReportAlerts {

kit::Prompt offline()
{
    return message(ReportPrompt::needsConnection());
}

kit::Prompt report(const ReportPrompt& prompt)
{
    kit::Prompt alert;
    alert.kind = kit::Prompt::Kind::confirm;
    alert.message = prompt.intro();
    alert.informative = prompt.privacy();
    alert.note = kit::Prompt::Note{ReportPrompt::notePlaceholder(), tr("Note")};
    if (prompt.blocked) {
        alert.secondaryLabel = prompt.blockedAlready();
    } else {
        alert.check = kit::Prompt::Check{prompt.alsoBlockTitle(), prompt.alsoBlockByDefault()};
    }
    // showReportDialog() tells the answers apart by index: 0 reports, 1 cancels, 2 blocks only.
    // The order here must match, and the third button is missing for someone already blocked.
    alert.buttons = {ReportPrompt::reportButton(), tr("Cancel")};
    if (!prompt.blocked) {
        alert.buttons.append(ReportPrompt::blockButton());
    }
    return alert;
}

kit::Prompt blockConfirmation(const ReportPrompt& prompt)
{
    kit::Prompt confirm;
    confirm.kind = kit::Prompt::Kind::confirm;
    confirm.message = prompt.blockQuestion();
    confirm.informative = ReportPrompt::blockExplanation();
    confirm.buttons = {ReportPrompt::blockConfirm(), tr("Cancel")};
    return confirm;
}

kit::Prompt failure(const QString& sentence)
{
    return message(sentence);
}

kit::Prompt thanks(const ReportPrompt& prompt, bool blocked)
{
    return message(ReportPrompt::thanks(), prompt.blockedNote(blocked).value_or(QString()));
}

} // namespace ReportAlerts

QCoro::Task<void> showReportDialog(ReportPrompt prompt, QPointer<AppModel> model, std::function<void()> onDone)
{
    try {
        if (!model || !model->prompter()) {
            co_return;
        }
        kit::Prompter& prompter = *model->prompter();
        if (model->syncStatus().kind() == SyncStatus::Kind::offline || model->engine().isOffline()) {
            prompter.ask(ReportAlerts::offline());
            co_return;
        }
        const kit::PromptAnswer answer = prompter.ask(ReportAlerts::report(prompt));
        // The dialog's own event loop may outlive the window's model.
        if (!model || answer.button < 0 || answer.button == 1) {
            co_return;
        }
        // Built before the confirmation, while the model has just been checked, because the engine
        // and the coordinator are reached through it.
        Send send{prompt, {}, false, false, std::move(onDone), model, model->engine().shared_from_this(),
                  model->coordinator().shared_from_this(), &prompter, dynamic_cast<QObject*>(&prompter)};
        if (answer.button == 0) {
            send.note = answer.note;
            // A hidden box keeps its starting state.
            send.alsoBlock = prompt.blocked ? prompt.alsoBlockByDefault() : answer.checked;
            startSend(std::move(send));
            co_return;
        }
        // Only button 2 gets here. ask() runs before the model is tested, so a model that went
        // away during the confirmation also ends the dialog with nothing sent.
        if (prompter.ask(ReportAlerts::blockConfirmation(prompt)).button != 0 || !model) {
            co_return;
        }
        send.blockOnly = true;
        startSend(std::move(send));
    } catch (...) {
        logFailure(std::current_exception());
    }
}

} // namespace tf::app
