// Texts in and out of the program's pasteboard, files added from a panel,
// and the commands of the selection that change nothing.

#include "app/tasks/commands/TaskActions.h"

#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/shell/ProgramSounds.h"
#include "app/tasks/TaskLinks.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/present/StorePresent.h"
#include "core/present/TaskMarkdown.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/StoreAppearance.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/Sounds.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace tf::app {

namespace {

// The caller drops this task, so an exception must be caught here or nobody would hear of it. The
// files and the engine pointer are held by value for the length of the wait.
QCoro::Task<void> preview(std::vector<FileRecord> files, std::weak_ptr<SyncEngine> engine)
{
    try {
        QCoro::Task<void> showing = detail::QuickLooker::shared().preview(std::move(files), std::move(engine));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        qWarning("Quick Look failed: %s", error.what());
    }
}

// Goes by the file name alone and never opens the file. "Report.pdf" gives application/pdf; an
// ending the database does not know gives its default type, which is replaced by the name for
// plain bytes.
QString contentType(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

} // namespace

void TaskActions::copy(QAction* sender)
{
    const std::vector<TaskRecord> targets = targetTasks(sender);
    if (targets.empty()) {
        return;
    }
    const std::optional<QString> text = present::orFailed([&] { return present::markdown(model().store(), targets); });
    // A failed read and an empty text both leave the pasteboard as it was, so a copy that yields
    // nothing does not cost the user the earlier one.
    if (text && !text->isEmpty()) {
        ProgramPasteboard::shared().setText(*text);
    }
}

void TaskActions::copyLink(QAction* sender)
{
    TaskLinks::copyTaskLinks(targetTasks(sender), model());
}

// Turns each line into a title, dropping lines that hold none, up to the limit. "Eggs\n\nJam\r\n"
// gives Eggs and Jam: the empty parts, also the one between \r and \n, are skipped by the split.
// The static function touches no model and can be called alone.
QStringList TaskActions::pastedTitles(const QString& text)
{
    // Compiled once and kept. Besides the usual line ends it covers vertical tab, form feed, next
    // line and the Unicode line and paragraph separators.
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList titles;
    for (const QString& line : text.split(breaks, Qt::SkipEmptyParts)) {
        // Counts titles, not lines, so blank lines use up none of the limit. Text beyond it is
        // ignored without a message.
        if (titles.size() == pasteLineLimit) {
            break;
        }
        if (const std::optional<QString> title = TaskMarkdown::title(line)) {
            titles.append(*title);
        }
    }
    return titles;
}

// Needs a target list, which a smart list can have as well: pasting there lands in that target.
void TaskActions::paste()
{
    const std::optional<QString> text = ProgramPasteboard::shared().text();
    if (!text || !model().targetListID()) {
        return;
    }
    QStringList titles = pastedTitles(*text);
    // Has to come after the limit was applied. Reversing first would keep the last lines of a long
    // text instead of the first.
    inListOrder(titles);
    // One alert for the whole paste, however many lines fail.
    const std::shared_ptr<AppModel::AlertBatch> batch = model().openAlertBatch();
    for (const QString& title : titles) {
        // The text is taken as it stands: "Call Bob tomorrow" keeps its last word in the title and
        // gets no date.
        model().addItem(title, QuickAdd::Dates::tapped(), false, std::nullopt);
    }
}

// Works on the whole list shown, whatever rows are selected, and does nothing for a smart list. A
// failed read leaves the pasteboard alone.
void TaskActions::copyListAsText()
{
    const std::optional<Selection>& selection = model().selection();
    if (!selection || selection->kind() != Selection::Case::list) {
        return;
    }
    const QString listID = *selection->listID();
    const std::optional<QString> text = present::orFailed([&] { return model().store().listAsText(listID, false); });
    if (text) {
        ProgramPasteboard::shared().setText(*text);
    }
}

void TaskActions::selectAll()
{
    TaskTableView& table = *pane_.table();
    // Selects by row number, so a table of three rows gives 0, 1 and 2, and an empty one an empty
    // set.
    std::vector<int> rows(static_cast<std::size_t>(table.numberOfRows()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row] = static_cast<int>(row);
    }
    table.selectRows(rows, false);
}

// Without a sender or with a value that is no string nothing is searched. The tag comes without
// its sign: "milk" is searched as "#milk".
void TaskActions::searchTag(QAction* sender)
{
    const QVariant tag = sender ? kit::ActionRouter::representedObject(sender) : QVariant();
    if (tag.typeId() == QMetaType::QString) {
        emit model().searchFor(QStringLiteral("#") + tag.toString());
    }
}

void TaskActions::showTaskHistory()
{
    const QStringList& selected = model().selectedTaskIDs();
    if (selected.size() != 1 || !options_.historyOpener) {
        return;
    }
    const auto read = present::orFailed([&] { return model().store().fetch<TaskRecord>(selected.front()); });
    // The outer value is empty when the read failed, the inner one when the to-do is gone; the
    // opener is called with a record in hand or not at all.
    if (read && *read) {
        options_.historyOpener(**read);
    }
}

void TaskActions::editTitle()
{
    if (model().selectedTaskIDs().size() == 1) {
        emit model().editTaskTitle();
    }
}

// Looks at exactly one to-do. A failed read of its files counts as having none, so it ends in the
// beep rather than an alert.
void TaskActions::quickLookSelection()
{
    const QStringList& selected = model().selectedTaskIDs();
    if (selected.size() != 1) {
        return;
    }
    std::vector<FileRecord> files
        = present::orNeutral([&] { return model().store().files(selected.front()); }, std::vector<FileRecord>());
    if (files.empty()) {
        // Sounds set in the options come before the program's own. With neither, the command stays
        // silent.
        if (kit::Sounds* sounds = options_.sounds ? options_.sounds : programSounds()) {
            sounds->play(kit::Sounds::Named::beep);
        }
        return;
    }
    static_cast<void>(preview(std::move(files), model().engine().weak_from_this()));
}

// The choice can arrive long after this returns, when these actions may be gone, so the callback
// holds a guarded pointer. A chooser set in the options gets the same callback in place of the
// dialog.
void TaskActions::pickFilesToAdd()
{
    QPointer<TaskActions> self(this);
    const auto chosen = [self](const QList<QUrl>& urls) {
        if (self) {
            self->addFiles(urls);
        }
    };
    if (options_.chooseFiles) {
        options_.chooseFiles(pane_.window(), chosen);
        return;
    }
    auto* dialog = new QFileDialog(pane_.window());
    // The dialog is opened without blocking, so it cannot live on the stack; it deletes itself
    // when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setWindowModality(Qt::WindowModal);
    // The signal comes when the user accepts, so a cancelled dialog adds nothing.
    connect(dialog, &QFileDialog::urlsSelected, dialog, chosen);
    dialog->open();
}

// In a list each file becomes an item of its own; elsewhere it is attached to a new to-do in the
// target list. True means that at least one file was accepted and handed on, not that storing it
// succeeded.
bool TaskActions::addFiles(const QList<QUrl>& urls)
{
    const std::optional<QString> target = model().targetListID();
    if (urls.isEmpty() || !target) {
        return false;
    }
    bool asItems = false;
    if (const std::optional<QString> shown = pane_.currentListID(); shown && model().selection()->kind() == Selection::Case::list) {
        const auto list = present::orFailed([&] { return model().store().fetch<ListRecord>(*shown); });
        // Both layers are checked: a list that cannot be read or no longer exists makes the files
        // go in as attachments.
        asItems = list && *list;
    }
    QStringList paths;
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        // A folder would fail its upload on every round and hold up every
        // change queued behind it; a file gone or unreadable would leave an
        // item without its file.
        if (url.isLocalFile() && info.isFile() && info.isReadable() && paths.size() < fileLimit) {
            paths.append(info.absoluteFilePath());
        }
    }
    if (paths.isEmpty()) {
        return false;
    }
    inListOrder(paths);
    // Held by name until the function returns, so failures of all the files are gathered into one
    // alert.
    const std::shared_ptr<AppModel::AlertBatch> batch = model().openAlertBatch();
    for (const QString& path : paths) {
        const QString type = contentType(path);
        if (asItems) {
            model().perform([listID = *target, path, type](SyncEngine& engine) -> QCoro::Task<void> {
                engine.items().addFileItem(listID, path, type);
                co_return;
            });
        } else {
            model().perform([listID = *target, path, type](SyncEngine& engine) -> QCoro::Task<void> {
                // The to-do is created first because the attachment needs its ID; both run in one
                // step, so a failed creation attaches nothing. The title drops the last ending:
                // "Report.pdf" becomes "Report" and "a.tar.gz" becomes "a.tar".
                const TaskRecord task = engine.tasks().createTask(listID, QFileInfo(path).completeBaseName(), {});
                engine.details().attachFile(task.id, path, type, engine.newID());
                co_return;
            });
        }
    }
    playPop();
    return true;
}

// With One, Two, Three going on top, the additions are turned to Three, Two, One; each lands above
// the one before and the list reads One, Two, Three. If the setting cannot be read, the order
// stays as given.
void TaskActions::inListOrder(QStringList& additions) const
{
    // New items going on top would stand in the list in reverse: the last
    // goes first so that the block reads as it was given.
    const bool onTop = present::orNeutral(
        [&] { return model().store().setting(QStringLiteral("new_todo_position")) == QStringLiteral("top"); }, false);
    if (onTop) {
        std::reverse(additions.begin(), additions.end());
    }
}

void TaskActions::playPop()
{
    kit::Sounds* sounds = options_.sounds ? options_.sounds : programSounds();
    // The sound setting is read from the primary model's store when there is one, and otherwise
    // from this model's own. A setting that cannot be read means no sound.
    const Store& store = model().primary() ? model().primary()->store() : model().store();
    if (sounds && present::orNeutral([&] { return themes::appearance(store).soundOn; }, false)) {
        sounds->play(kit::Sounds::Named::pop);
    }
}

} // namespace tf::app
