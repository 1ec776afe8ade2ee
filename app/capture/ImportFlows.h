#pragma once

#include "core/handoff/FileImport.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace tf::app {

class AppModel;

// The flows that move a whole account's data in or out, for the File menu
// and the settings' Account tab. Each asks one modal question (an alert or
// a file panel), then leaves the network work to a task of its own, which
// ends in a toast on the model's window or the failure alert. Cancelling
// any question sends nothing.

// Another application's export or the account's own backup, sent to the
// server to convert; with a source id the choice of source is skipped.
void importFromAnotherApp(AppModel& model, std::optional<QString> sourceID);

// The account's backup archive into a file the user names; shown in the
// file manager once saved.
void downloadBackup(AppModel& model);

// The to-dos of calendar files the user picks, as the server's generic
// import, one list per file.
QCoro::Task<void> importReminders(QPointer<AppModel> model);

// The result's summary as the window's toast.
void announceImportResult(const handoff::ImportResult& result, AppModel& model);

} // namespace tf::app
