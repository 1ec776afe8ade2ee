/*
 * Asks the user's questions in a synchronous half, then hands the slow work to a coroutine that
 * runs on by itself. Those coroutines own what they need for the transfer: copies of the address,
 * token and paths, or a shared handle on the engine. The model they hold only through a QPointer,
 * because it can go away during a wait, and they use it just to show the outcome. Exceptions from
 * the work end in one reporting helper, while a finished import ends in a toast and a finished
 * backup in the file manager.
 */
#include "app/capture/ImportFlows.h"

#include "app/capture/GenericImport.h"
#include "app/capture/ReminderFiles.h"
#include "app/shell/AppError.h"
#include "app/shell/AppModel.h"
#include "app/shell/FilePanels.h"
#include "app/shell/ShowError.h"
#include "core/agents/AccountFeatures.h"
#include "core/handoff/Backup.h"
#include "core/handoff/ImportSource.h"
#include "kit/actions/Prompter.h"
#include "kit/desktop/Workspace.h"
#include "platform/async/WorkPool.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QtConcurrent>

namespace tf::app {
namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("ImportFlows", source);
}

// Drops the failure when the model is gone or has no prompter, so a coroutine can call this after
// a wait without testing the model itself.
void report(AppModel* model, const std::exception_ptr& failure)
{
    if (model && model->prompter()) {
        showError(failure, *model->prompter(), model->mainWindow());
    }
}

// None for an address that is no URL.
std::optional<QUrl> serverURL(const AppModel& model)
{
    // Strict mode makes a malformed address invalid, where the tolerant default would try to
    // repair it. Callers give up without a message when they get none.
    const QUrl server(model.account().server, QUrl::StrictMode);
    if (model.account().server.isEmpty() || !server.isValid()) {
        return std::nullopt;
    }
    return server;
}

// The answer is an index into `sources`. It falls back to 0, which is a real entry only because
// askForSource has already turned an empty list away.
int preselected(const std::vector<handoff::ImportSource>& sources)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].id == QLatin1String("vellumtask")) {
            return int(i);
        }
    }
    return 0;
}

// The source picked in the import alert; none for Cancel.
std::optional<handoff::ImportSource> askForSource(AppModel& model)
{
    const std::vector<handoff::ImportSource>& sources = handoff::ImportSource::all();
    if (!model.prompter() || sources.empty()) {
        return std::nullopt;
    }
    kit::Prompt prompt;
    prompt.message = text("Import from another app");
    prompt.informative = handoff::ImportSource::explanation();
    prompt.buttons = {text("Choose File…"), text("Cancel")};
    prompt.choice = kit::Prompt::Choice{{}, preselected(sources)};
    // Items go in by the order of `sources`, so the chosen row is also the index of its source
    // below.
    for (const handoff::ImportSource& source : sources) {
        prompt.choice->items.append(source.title);
    }
    const kit::PromptAnswer answer = model.prompter()->ask(prompt);
    // Button 0 is "Choose File…", by its place in `buttons`. The range is tested before the cast,
    // since -1 as a size_t would become a huge index.
    if (answer.button != 0 || answer.chosen < 0 || answer.chosen >= int(sources.size())) {
        return std::nullopt;
    }
    return sources[std::size_t(answer.chosen)];
}

// An id that matches no source gives none, just as a missing id does, so importFromAnotherApp then
// asks the user instead of failing.
std::optional<handoff::ImportSource> givenSource(const std::optional<QString>& sourceID)
{
    if (!sourceID) {
        return std::nullopt;
    }
    for (const handoff::ImportSource& source : handoff::ImportSource::all()) {
        if (source.id == *sourceID) {
            return source;
        }
    }
    return std::nullopt;
}

// Takes its arguments by value: the caller returns at the first suspension, and references to its
// locals would dangle. The shared engine stays alive through the wait even if the model doesn't.
QCoro::Task<void> importChosen(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine,
                               handoff::ImportSource source, QStringList files, QUrl server, QString token)
{
    try {
        const handoff::ImportResult result = co_await handoff::importFiles(*engine, source, files, server, token);
        if (model) {
            announceImportResult(result, *model);
        }
    } catch (...) {
        report(model, std::current_exception());
    }
}

QCoro::Task<void> saveBackup(QPointer<AppModel> model, QUrl server, QString token, QString path)
{
    try {
        const Backup::Saved saved = co_await Backup::download(server, token, path);
        // A warning is no failure: the archive is already at `path`, so the alert is raised and
        // the file is revealed all the same.
        if (const std::optional<QString> warning = saved.warning()) {
            report(model, std::make_exception_ptr(AppError(*warning)));
        }
        kit::Workspace::shared().revealFile(path);
    } catch (...) {
        report(model, std::current_exception());
    }
}

// Read beside the event loop: the files may be large.
struct ReadFiles {
    ReminderFiles files;
    // Null when the reading went well; otherwise the exception, carried as a value from the worker
    // to the coroutine.
    std::exception_ptr failure;
};

ReadFiles readAll(const QStringList& paths)
{
    ReadFiles read;
    try {
        read.files = ReminderFiles::read(paths);
    } catch (...) {
        read.failure = std::current_exception();
    }
    return read;
}

} // namespace

void importFromAnotherApp(AppModel& model, std::optional<QString> sourceID)
{
    std::optional<handoff::ImportSource> source = givenSource(sourceID);
    if (!source) {
        source = askForSource(model);
    }
    if (!source) {
        return;
    }
    const std::optional<QUrl> server = serverURL(model);
    if (!server) {
        return;
    }
    const QStringList files = FilePanels::shared().openFiles(model.mainWindow(), source->fileExtensions, source->multiple);
    if (files.isEmpty()) {
        return;
    }
    if (source->id == QLatin1String("tallyforge")) {
        emit model.showToast(text("Restoring the backup…"), false);
    }
    // A QCoro task starts at once and runs on after its handle is dropped, so discarding it here
    // doesn't cancel the import.
    static_cast<void>(importChosen(QPointer<AppModel>(&model), model.engineHandle(), *source, files, *server,
                                   model.account().token));
}

void downloadBackup(AppModel& model)
{
    const std::optional<QString> path = FilePanels::shared().saveFile(
        model.mainWindow(), Backup::fileName(model.clock().now(), model.timeZone()), {QString::fromLatin1(Backup::fileExtension)});
    if (!path) {
        return;
    }
    const std::optional<QUrl> server = serverURL(model);
    if (!server) {
        return;
    }
    emit model.showToast(text("Downloading the backup…"), false);
    static_cast<void>(saveBackup(QPointer<AppModel>(&model), *server, model.account().token, *path));
}

QCoro::Task<void> importReminders(QPointer<AppModel> model)
{
    if (!model) {
        co_return;
    }
    const QStringList paths = FilePanels::shared().openFiles(model->mainWindow(), {QStringLiteral("ics")}, true);
    if (paths.isEmpty()) {
        co_return;
    }
    // Taken before the first wait, because afterwards the model may be gone.
    std::shared_ptr<SyncEngine> engine = model->engineHandle();
    try {
        // The worker gets its own copy of the paths and never touches the model, which belongs to
        // the main thread.
        QFuture<ReadFiles> reading = QtConcurrent::run(&workPool(), [paths] { return readAll(paths); });
        const ReadFiles read = co_await reading;
        if (read.failure) {
            // Thrown again here so that an unreadable file reaches the same handler as a refused
            // import, before anything is sent.
            std::rethrow_exception(read.failure);
        }
        if (!model) {
            co_return;
        }
        // A bare pointer into the model is enough, since nothing suspends between the test above
        // and the conversion that calls it.
        Clock* clock = &model->clock();
        const JSONValue lists = GenericImport::genericImportLists(read.files.lists, read.files.reminders,
                                                                  [clock] { return clock->now(); });
        const ImportCounts counts = co_await agents::importFrom(*engine, QStringLiteral("generic"), {}, lists);
        if (model) {
            announceImportResult(handoff::ImportResult{counts}, *model);
        }
    } catch (...) {
        report(model, std::current_exception());
    }
}

void announceImportResult(const handoff::ImportResult& result, AppModel& model)
{
    emit model.showToast(result.summary(), false);
}

} // namespace tf::app
