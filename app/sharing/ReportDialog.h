#pragma once

#include "core/accounts/ReportPrompt.h"
#include "kit/actions/Prompter.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>

namespace tf::app {

class AppModel;

// Reports the prompt's person, optionally blocking them too, or blocks them
// without reporting: the connection check, the report alert, the block
// confirmation, all application-modal on the model's prompter. It ends once
// the send has started; the send shows its own result (the failure, or the
// thanks after a report) and runs `onDone` only after a success that leaves
// the person blocked, and only while the model lives. Never throws.
QCoro::Task<void> showReportDialog(ReportPrompt prompt, QPointer<AppModel> model, std::function<void()> onDone);

// The dialog's questions and results, as the prompter is asked them.
namespace ReportAlerts {
kit::Prompt offline();
kit::Prompt report(const ReportPrompt& prompt);
kit::Prompt blockConfirmation(const ReportPrompt& prompt);
kit::Prompt failure(const QString& sentence);
kit::Prompt thanks(const ReportPrompt& prompt, bool blocked);
} // namespace ReportAlerts

} // namespace tf::app
