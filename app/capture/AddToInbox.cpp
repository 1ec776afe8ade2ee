/*
 * Turns a captured item into a to-do by way of a folder on disk, so that an addition survives the
 * program ending half way. addToInbox() picks the list, writes the item into a folder of its own
 * and hands that folder to the model, which runs importFolder() with its sync engine. The folder
 * is removed once the import is over. Folders still there at a later start are recognised by their
 * name prefix and go through the same import.
 */
#include "app/capture/AddToInbox.h"

#include "app/capture/CaptureImportError.h"
#include "app/shell/AppHome.h"
#include "app/shell/AppModel.h"
#include "app/shell/ShowError.h"
#include "core/handoff/HandoffFiles.h"
#include "core/handoff/ImportShared.h"
#include "core/net/FileAccessError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

namespace tf::app {
namespace {

const QString folderPrefix = QStringLiteral("tf-services-");

QString tr(const char* text) { return QCoreApplication::translate("AddToInbox", text); }

// Made by this call alone: mkdir fails on anything already there, a link
// included, so two additions never share a folder.
QString makeItemFolder(const SharedInbox::Item& item)
{
    const QString folder = QDir(captureFolders()).filePath(folderPrefix + item.id);
    // The id becomes part of a path, so it is checked before anything is created on disk.
    if (!item.hasFileSafeID())
        throw FileAccessError(folder, QStringLiteral("the item's id names no file"));
    HandoffFiles::makeFolder(captureFolders());
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw FileAccessError::fromErrno(folder, QStringLiteral("the capture folder could not be made"), errno);
    return folder;
}

// Strings and callback are taken by value so that the coroutine holds its own copies while it is
// suspended.
QCoro::Task<void> importFolder(SyncEngine& engine, QString into, QString folder, std::function<void(bool)> stored)
{
    // A failure is kept and thrown again at the end, because `stored` must hear of it and the
    // folder must be removed first.
    std::exception_ptr failure;
    std::vector<TaskRecord> tasks;
    try {
        ImportResult result = importShared(engine, into, folder, AppHome::path(AppHome::uploadFolder()));
        // Only the first failure is reported, and the tasks of such a result get no links
        // described.
        if (!result.failures.empty()) {
            const ImportResult::Failure& first = result.failures.front();
            throw CaptureImportError(first.message, first.words);
        }
        tasks = std::move(result.tasks);
    } catch (...) {
        failure = std::current_exception();
    }
    if (stored)
        stored(failure != nullptr);
    if (!failure)
        co_await describeLinks(engine, std::move(tasks));
    // A failed import loses its folder too, so it is not tried again at the next start.
    QDir(folder).removeRecursively();
    if (failure)
        std::rethrow_exception(failure);
}

void startImport(AppModel& model, const QString& into, const QString& folder, std::function<void(bool)> stored = {})
{
    model.perform([into, folder, stored = std::move(stored)](SyncEngine& engine) {
        return importFolder(engine, into, folder, stored);
    });
}

// A store that cannot be read counts as one without an Inbox.
std::optional<QString> inboxID(const Store& store)
{
    std::vector<ListRecord> lists;
    try {
        lists = store.lists();
    } catch (const TfError&) {
        return std::nullopt;
    }
    for (const ListRecord& list : lists) {
        if (list.isInbox)
            return list.id;
    }
    return std::nullopt;
}

// These words only fill the toast, so an unknown or unreadable list gets a general name instead of
// an error.
QString placeWords(const Store& store, const QString& target, const QString& inbox)
{
    if (target == inbox)
        return tr("your Inbox");
    try {
        if (const std::optional<ListRecord> list = store.fetch<ListRecord>(target))
            return list->title;
    } catch (const TfError&) {
    }
    return tr("the list");
}

} // namespace

QString captureFolders()
{
    return AppHome::path(QStringLiteral("captures"));
}

void addToInbox(const SharedInbox::Item& item, AppModel& model, std::function<void(bool failed)> stored)
{
    const std::optional<QString> inbox = inboxID(model.store());
    if (!inbox) {
        // Dropping the item is not a failed write, hence false.
        if (stored)
            stored(false);
        return;
    }
    const QString target = item.listID.value_or(*inbox);
    QString folder;
    try {
        folder = makeItemFolder(item);
        SharedInbox::add(item, folder);
    } catch (const TfError&) {
        // The name is set only after makeItemFolder() has succeeded, so a folder that was already
        // there is never removed here.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        if (model.prompter())
            showError(std::current_exception(), *model.prompter(), nullptr);
        if (stored)
            stored(true);
        return;
    }
    // The toast does not wait for the import, so a later failure can still follow it.
    startImport(model, target, folder, std::move(stored));
    emit model.showToast(tr("Added “%1” to %2").arg(item.title, placeWords(model.store(), target, *inbox)), false);
}

void importLeftoverCaptures(AppModel& model)
{
    const std::optional<QString> inbox = inboxID(model.store());
    if (!inbox)
        return;
    const QDir folders(captureFolders());
    // The Inbox is only the default: an item that names a list still goes there.
    for (const QString& name : folders.entryList({folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks))
        startImport(model, *inbox, folders.filePath(name));
}

} // namespace tf::app
