#pragma once

#include "kit/actions/Prompter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QWidget;

namespace tf {
class SyncEngine;
namespace kit {
class AppPasteboard;
}
} // namespace tf

namespace tf::app {

class AppModel;

// The Help menu's diagnostic report: gathered afresh, shown in full, then
// sent to the account's server or, signed out, only copied. Neither the
// report nor a server's error body is ever logged.

// Returns once the dialog is closed; a send goes on in a task of its own
// and shows its outcome without a parent window.
void showDiagnosticReportDialog(QWidget* window, AppModel* model, kit::Prompter& prompter,
                                kit::AppPasteboard& pasteboard);

// The report as the alerts show it: a read-only, scrolling, fixed-width view.
kit::Prompt::Shown diagnosticReportView(const QString& text);

// Sends, records the receipt's code or the failure, and shows the outcome;
// a failure goes into the problem log, so the next report lists it.
QCoro::Task<void> sendReport(QString text, std::shared_ptr<SyncEngine> engine, kit::Prompter* prompter,
                             kit::AppPasteboard* pasteboard);

} // namespace tf::app
