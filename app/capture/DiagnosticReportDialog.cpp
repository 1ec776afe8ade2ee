/*
 * Writes a diagnostic report, shows it, and then sends it or, without a model, copies it. The text
 * is made once, before the prompt opens, so what the user reads is what is sent or copied. The
 * last report is remembered along the way: the text before asking, then either the receipt's code
 * or the words of the failure. A failed send ends in a second prompt that offers the same text for
 * copying.
 */
#include "app/capture/DiagnosticReportDialog.h"

#include "app/capture/LastDiagnosticReport.h"
#include "app/shell/AppModel.h"
#include "core/handoff/DiagnosticReceipt.h"
#include "core/handoff/DiagnosticReport.h"
#include "core/handoff/DiagnosticSend.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/Redaction.h"
#include "core/net/UserFacingError.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/bundle/BundleInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>
#include <optional>

namespace tf::app {
namespace {

// The port's own name for the platform the report was made on.
const QString platformName = QStringLiteral("Linux");

QString tr(const char* text)
{
    return QCoreApplication::translate("DiagnosticReportDialog", text);
}

std::optional<DiagnosticReport::Size> sizeOf(const QRect& frame)
{
    return DiagnosticReport::Size::rounded(frame.width(), frame.height());
}

DiagnosticReport::Program program(QWidget* window)
{
    DiagnosticReport::Program facts;
    facts.platform = platformName;
    // The window's own screen comes first, then the primary one; with neither, the report goes
    // without a screen size.
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (window) {
        facts.window = sizeOf(window->frameGeometry());
    }
    if (screen) {
        facts.screen = sizeOf(screen->geometry());
    }
    facts.now = QDateTime::currentDateTimeUtc();
    facts.log = &DiagnosticLog::shared();
    facts.bundle = BundleInfo::table();
    facts.host = DiagnosticReport::Host::current();
    return facts;
}

// Without a model there is no account, store or sync state to gather, so the report holds the
// facts of the program alone.
QString reportText(QWidget* window, AppModel* model)
{
    const DiagnosticReport::Program facts = program(window);
    if (!model) {
        return DiagnosticReport::text(DiagnosticReport::appFacts(facts));
    }
    return DiagnosticReport::text(DiagnosticReport::gather(facts, model->account().server, model->store(),
                                                           model->coordinator(), model->transport(),
                                                           model->syncStatus()));
}

// The prompt that shows the report before anything is done with it. The action, sending or
// copying, must stay the first button, because the caller takes 0 for consent and any other number
// for cancelling.
kit::Prompt reportPrompt(const QString& text, bool canSend)
{
    kit::Prompt prompt;
    prompt.message = DiagnosticReport::title();
    prompt.informative = DiagnosticReport::intro();
    prompt.shown = diagnosticReportView(text);
    prompt.buttons = {canSend ? DiagnosticReport::sendButton() : DiagnosticReport::copyButton(), tr("Cancel")};
    return prompt;
}

void showSent(const DiagnosticReport::Receipt& receipt, kit::Prompter& prompter)
{
    kit::Prompt prompt;
    prompt.message = DiagnosticReport::sentTitle();
    prompt.informative = DiagnosticReport::sent(receipt.code, receipt.support);
    prompt.buttons = {tr("Done")};
    prompter.ask(prompt);
}

// Tells the user why sending failed and shows the report again, so it can still be passed on by
// hand.
void showFailed(const QString& text, const QString& words, const std::optional<QString>& support,
                kit::Prompter& prompter, kit::AppPasteboard& pasteboard)
{
    kit::Prompt prompt;
    prompt.style = kit::Prompt::Style::warning;
    prompt.message = DiagnosticReport::failedTitle();
    prompt.informative = words + QStringLiteral("\n\n") + DiagnosticReport::copyInstead(support);
    prompt.shown = diagnosticReportView(text);
    prompt.buttons = {DiagnosticReport::copyButton(), tr("Done")};
    if (prompter.ask(prompt).button == 0) {
        pasteboard.setText(text);
    }
}

} // namespace

void showDiagnosticReportDialog(QWidget* window, AppModel* model, kit::Prompter& prompter,
                                kit::AppPasteboard& pasteboard)
{
    const QString text = reportText(window, model);
    // Stored before asking, so a cancelled report is remembered too, and the code and problem of
    // an earlier one are cleared.
    lastDiagnosticReport() = LastDiagnosticReport{text, std::nullopt, std::nullopt};
    if (prompter.ask(reportPrompt(text, model != nullptr)).button != 0) {
        return;
    }
    if (!model) {
        pasteboard.setText(text);
        return;
    }
    // The task starts at once and runs on after its handle is dropped, so this function can return
    // before the send has finished.
    static_cast<void>(sendReport(text, model->engineHandle(), &prompter, &pasteboard));
}

// Used by the first prompt and by the one after a failure, so the report looks the same in both.
kit::Prompt::Shown diagnosticReportView(const QString& text)
{
    return kit::Prompt::Shown{text, QSize(460, 300), true, tr("Diagnostic report"),
                              QStringLiteral("diagnostic-report-text")};
}

// The text and the engine are taken by value because the coroutine needs them after its caller has
// returned. The prompter and the pasteboard are plain pointers used after the wait, so they must
// outlive the send.
QCoro::Task<void> sendReport(QString text, std::shared_ptr<SyncEngine> engine, kit::Prompter* prompter,
                             kit::AppPasteboard* pasteboard)
{
    std::optional<DiagnosticReport::Receipt> receipt;
    std::exception_ptr failure;
    try {
        QCoro::Task<DiagnosticReport::Receipt> sending = handoff::sendDiagnosticReport(*engine, text);
        receipt = co_await std::move(sending);
    } catch (const std::exception& error) {
        // The text was finished before this entry is logged, so the copy offered after a failure
        // does not mention it.
        DiagnosticLog::shared().record(QStringLiteral("diagnostic"), error, QDateTime::currentDateTimeUtc());
        failure = std::current_exception();
    }
    // A receipt exists only if the send succeeded; past this block `failure` is set. Both prompts
    // are shown outside the try, so an error from them is not taken for a failed send.
    if (receipt) {
        lastDiagnosticReport().code = receipt->code;
        showSent(*receipt, *prompter);
        co_return;
    }
    // Redaction comes before the words are remembered or shown, so both places get the redacted
    // form.
    const QString words = Redaction::redactTokens(UserFacingError::words(failure));
    lastDiagnosticReport().problem = words;
    showFailed(text, words, DiagnosticReport::support(failure), *prompter, *pasteboard);
}

} // namespace tf::app
