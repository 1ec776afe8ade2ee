/*
 * Runs in two stages: the save panel is asked first, and a chosen path then starts a detached
 * coroutine that fetches, formats, writes and reveals. The whole coroutine body sits in one try
 * block, so a failed fetch, parse or write ends in the same alert.
 */
#include "app/settings/AccountExport.h"

#include "app/shell/AppHome.h"
#include "app/shell/AppModel.h"
#include "app/shell/FilePanels.h"
#include "app/shell/ShowError.h"
#include "core/accounts/AccountRequests.h"
#include "core/model/values/JSONValue.h"
#include "kit/desktop/Workspace.h"

#include <QJsonDocument>
#include <QPointer>

namespace tf::app {
namespace {

// The arguments are taken by value because they live on in the coroutine's frame after the caller
// has returned; the shared pointer keeps the engine alive across the await.
QCoro::Task<void> exportTo(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine, QString path)
{
    try {
        const JSONValue data = co_await accounts::exportAccount(*engine);
        AppHome::writeAtomically(path, prettyJSON(data));
        kit::Workspace::shared().revealFile(path);
    } catch (...) {
        // The model may be destroyed while the request is pending; the guarded pointer is then
        // null and the failure goes unreported.
        if (model && model->prompter()) {
            showError(std::current_exception(), *model->prompter(), model->mainWindow());
        }
    }
}

} // namespace

// Our writer sorts the keys already; Qt's document keeps that order and
// only adds the indentation.
QByteArray prettyJSON(const JSONValue& value)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value.serialize(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw JSONError(error.errorString());
    }
    return document.toJson(QJsonDocument::Indented);
}

void exportData(AppModel& model)
{
    const QString name = QStringLiteral("Tallyforge Export.json");
    const std::optional<QString> path =
        FilePanels::shared().saveFile(model.mainWindow(), name, {QStringLiteral("json")});
    if (!path) {
        return;
    }
    // Dropping the task does not cancel it: the coroutine runs on to its end.
    static_cast<void>(exportTo(QPointer<AppModel>(&model), model.engineHandle(), *path));
}

} // namespace tf::app
