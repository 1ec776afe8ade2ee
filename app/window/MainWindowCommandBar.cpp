/*
 * Turns a command's id into a change of the store, of the selection or of a pane in the window.
 * performCommand reads the selected to-do once, then walks a chain of exact ids followed by
 * prefixed families; an id that matches nothing has no effect. Writes to tasks, items and settings
 * are wrapped in closures that AppModel::perform runs with the engine, while selection, focus,
 * popovers and menus are handled directly on the panes. Work on a single to-do passes through an
 * optional record, so with no selection or several the command ends quietly. Adding a link stores
 * the item first and starts a second, unawaited task that looks up its title.
 */
#include "app/detail/card/TaskDetailViewController.h"
#include "app/due/DueDatePopover.h"
#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "app/shell/Selection.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/FocusField.h"
#include "app/views/people/ChipButton.h"
#include "app/window/HelpPanel.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/media/LinkTitles.h"
#include "core/net/DiagnosticLog.h"
#include "core/present/ForgivingRead.h"
#include "core/store/DayKey.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/StoreAppearance.h"
#include "core/themes/Theme.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/actions/Responder.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace tf::app {
namespace {

using Selected = std::optional<TaskRecord>;

// What follows a prefix is the command's argument, cut out with mid(prefix.size()):
// "appearance:dark" has an 11-character prefix and yields "dark".
const QString goPrefix = QStringLiteral("go:");
const QString themePrefix = QStringLiteral("theme:");
const QString movePrefix = QStringLiteral("move:");
const QString appearancePrefix = QStringLiteral("appearance:");
const QString fontPrefix = QStringLiteral("font:");

// Gives a record when exactly one to-do is selected. No selection, several selected ids and a read
// that falls back all end as nullopt, so callers have one case to test.
Selected selectedTask(const AppModel& model)
{
    if (model.selectedTaskIDs().size() != 1) {
        return std::nullopt;
    }
    // first() needs a list that isn't empty, which the size test above ensures.
    const QString id = model.selectedTaskIDs().first();
    return present::orNeutral([&] { return model.store().fetch<TaskRecord>(id); }, Selected());
}

// The calendar day `days` after today in the user's zone: a day that crosses
// a clock change is still one day.
MainWindowController::TaskAction dueIn(const AppModel& model, int days)
{
    // The date is worked out when the command is given, not when the engine runs the closure, so a
    // write that runs after midnight still uses the day the person meant. At 23:30 on 9 March in
    // New York, days = 1 gives 2024-03-10.
    const QString day = DayKey::localDate(model.clock().now(), days, model.timeZone());
    return [day](SyncEngine& engine, const QString& taskID) {
        engine.tasks().updateTask(taskID, [&](TaskRecord& task) { task.dueDate = day; });
    };
}

void setSetting(AppModel& model, const QString& key, const QString& value)
{
    // Key and value are copied into the closure, so it doesn't depend on the caller's strings.
    // There is nothing to await; co_return is what makes the body a coroutine.
    model.perform([key, value](SyncEngine& engine) -> QCoro::Task<void> {
        engine.settings().setSetting(key, value);
        co_return;
    });
}

// Reaches only the engine, never the window; the person hears nothing of
// it, the engine's log does.
QCoro::Task<void> titleFromPage(std::weak_ptr<SyncEngine> weak, QString taskID)
{
    // From here the coroutine itself holds the engine, which therefore outlives the wait for the
    // page. If the engine is already gone there is nowhere to store a title, and the task ends.
    // taskID is taken by value for the same reason: a reference could dangle once the coroutine is
    // suspended.
    const std::shared_ptr<SyncEngine> engine = weak.lock();
    if (!engine) {
        co_return;
    }
    try {
        co_await media::titleLinkItemFromPage(*engine, taskID, LinkPreviews::shared());
    } catch (const std::exception& error) {
        // addLink drops the task's handle, so an exception left inside the task would reach
        // nobody. The item keeps the title it was added with.
        engine->log([&] { return QStringLiteral("link title: ") + DiagnosticLog::describe(error); });
    }
}

} // namespace

bool MainWindowController::answersCommandBar(const QString& selector)
{
    return selector == QStringLiteral("showCommandBar:") || selector == QStringLiteral("focusSearch:");
}

void MainWindowController::showCommandBar()
{
    CommandBarPanel::toggle(*this);
}

// Passes on the id alone, not the record: the action changes what the engine holds when it runs,
// not the copy read when the command was given.
void MainWindowController::runOnSelectedTask(TaskAction action, const Selected& selected, AppModel& model)
{
    if (!selected) {
        return;
    }
    model.perform([action = std::move(action), id = selected->id](SyncEngine& engine) -> QCoro::Task<void> {
        action(engine, id);
        co_return;
    });
}

void MainWindowController::addLink(const QString& address, AppModel& model)
{
    const QString trimmed = address.trimmed();
    // The target list is settled before the write is queued, so changing the selection afterwards
    // doesn't redirect the link. Blank text or no target list means that nothing is added.
    const std::optional<QString> target = model.targetListID();
    if (trimmed.isEmpty() || !target) {
        return;
    }
    model.perform([trimmed, list = *target, now = model.clock().now()](SyncEngine& engine) -> QCoro::Task<void> {
        // The item goes in under its bare address, and its id is what the title lookup needs, so
        // this has to come first.
        const TaskRecord item
            = engine.items().addItem(trimmed, list, now, QuickAdd::Dates::tapped(), false, std::nullopt);
        // Not awaited: the add finishes without waiting for a slow page. A QCoro task starts when
        // called and carries on after its handle is dropped.
        static_cast<void>(titleFromPage(engine.weak_from_this(), item.id));
        co_return;
    });
}

void MainWindowController::saveThemeChoice(const QString& themeName, SyncEngine& engine)
{
    // The settings to write depend on the appearance stored now, so it is read here, inside the
    // engine's turn, and the result goes over in one setSettings call instead of one call per key.
    const Appearance current = themes::appearance(engine.store());
    engine.settings().setSettings(current.settingsToChoose(themeName));
}

// The commands in the order they are tested; the families after the exact
// ids, "go:inbox" before the other places.
void MainWindowController::performCommand(const QString& id)
{
    // A snapshot for this one command; the next call reads the selection again.
    const Selected selected = selectedTask(model_);
    AppModel& model = model_;
    // Runs its argument on the spot, or not at all without a selected to-do, so the lambdas passed
    // to it can capture locals by reference.
    const auto needs = [&](auto run) {
        if (selected) {
            run(*selected);
        }
    };
    if (id == QStringLiteral("complete")) {
        needs([&](const TaskRecord& task) { model.tapCompletion(task, model.completionDelay()); });
    } else if (id == QStringLiteral("star")) {
        // The new value is the opposite of the snapshot's, so giving the command twice restores
        // the star.
        needs([&](const TaskRecord& task) { model.setStarred({task.id}, !task.starred); });
    } else if (id == QStringLiteral("quicklook")) {
        // Sent to the list pane whatever `selected` holds; this branch doesn't ask for exactly one
        // to-do.
        tasks_->perform(QStringLiteral("quickLookSelection:"), nullptr);
    } else if (id == QStringLiteral("rename")) {
        emit model.editTaskTitle();
    } else if (id == QStringLiteral("due-today")) {
        runOnSelectedTask(dueIn(model, 0), selected, model);
    } else if (id == QStringLiteral("due-tomorrow")) {
        runOnSelectedTask(dueIn(model, 1), selected, model);
    } else if (id == QStringLiteral("due-none")) {
        runOnSelectedTask([](SyncEngine& engine, const QString& taskID) {
            engine.tasks().updateTask(taskID, [](TaskRecord& task) { task.dueDate.reset(); });
        }, selected, model);
    } else if (id == QStringLiteral("due-next-week")) {
        // Seven days on, not the start of the next week: Saturday 9 March 2024 gives Saturday 16
        // March.
        runOnSelectedTask(dueIn(model, 7), selected, model);
    } else if (id == QStringLiteral("due-pick")) {
        needs([&](const TaskRecord&) {
            // The popover is anchored to the detail pane's chip and edits that pane's to-do, so
            // the pane must already have both a task and a model. Until then the command does
            // nothing.
            if (detail_->task() && detail_->model()) {
                DueDatePopover::show(detail_->whenChip(), *detail_->model(), detail_->task()->id);
            }
        });
    } else if (id == QStringLiteral("new-todo")) {
        if (tasks_->window()) {
            tasks_->addField()->setFocus(Qt::ShortcutFocusReason);
        }
    } else if (id == QStringLiteral("new-list")) {
        sidebar_->newList();
    } else if (id == QStringLiteral("add-file")) {
        tasks_->perform(QStringLiteral("pickFilesToAdd:"), nullptr);
    } else if (id == QStringLiteral("add-link")) {
        // A cancelled question gives no address and ends here; an answer made of spaces gets as
        // far as addLink, which drops it.
        if (const auto address = askForText(model.prompter(), tr("Add Link"), tr("The address to add."),
                QStringLiteral("https://…"), QString())) {
            addLink(*address, model);
        }
    } else if (id == QStringLiteral("add-link-clipboard")) {
        if (const auto address = CommandBarPanel::clipboardURL()) {
            addLink(*address, model);
        }
    } else if (id == QStringLiteral("go:inbox")) {
        const auto lists = present::orNeutral([&] { return model.store().lists(); }, std::vector<ListRecord>());
        // The inbox is found by its flag, since its id differs from one account to another.
        // Without one the selection stays as it is.
        const auto inbox = std::find_if(lists.begin(), lists.end(), [](const ListRecord& l) { return l.isInbox; });
        if (inbox != lists.end()) {
            model.setSelection(Selection::list(inbox->id));
        }
    } else if (id.startsWith(goPrefix)) {
        // "go:completed" is looked up as "completed". A name that matches no smart list leaves the
        // selection alone.
        if (const std::optional<SmartList> smart = Store::smartListFromRawValue(QStringView(id).mid(goPrefix.size()))) {
            model.setSelection(Selection::smart(*smart));
        }
    } else if (id == QStringLiteral("totodo")) {
        runOnSelectedTask([](SyncEngine& engine, const QString& taskID) {
            engine.items().setKind(taskID, TaskRecord::Kind::todo);
        }, selected, model);
    } else if (id == QStringLiteral("link")) {
        // The detail pane answers with its plus menu, where another item is linked.
        if (auto* pane = dynamic_cast<kit::Responder*>(static_cast<QWidget*>(detail_));
            pane && pane->handles(QStringLiteral("showPlusMenu:"))) {
            // Reached when the pane turns out at run time to be a Responder and says it handles
            // the selector; otherwise the command has no effect.
            pane->perform(QStringLiteral("showPlusMenu:"), nullptr);
        }
    } else if (id == QStringLiteral("delete")) {
        tasks_->perform(QStringLiteral("deleteTasks:"), nullptr);
    } else if (id == QStringLiteral("new-page")) {
        tasks_->newPage();
    } else if (id == QStringLiteral("sidebar")) {
        toggleSidebar();
    } else if (id == QStringLiteral("help")) {
        HelpPanel::show(HelpPanel::Kind::shortcuts);
    } else if (id == QStringLiteral("sound")) {
        // Sounds count as on unless the stored value is exactly "false". With nothing stored yet,
        // the first use of the command therefore writes "false" and the second "true".
        const bool on = present::orNeutral([&] { return model.store().setting(QStringLiteral("sounds")); }, QString())
            != QStringLiteral("false");
        setSetting(model, QStringLiteral("sounds"), on ? QStringLiteral("false") : QStringLiteral("true"));
    } else if (id.startsWith(themePrefix)) {
        // The sound starts before the stored theme changes, whatever the write does.
        const QString name = id.mid(themePrefix.size());
        ThemeSoundPlayer::shared().play(Theme::named(name).sound());
        model.perform([name](SyncEngine& engine) -> QCoro::Task<void> {
            saveThemeChoice(name, engine);
            co_return;
        });
    } else if (id.startsWith(movePrefix)) {
        // The list id is cut out now and moved into the closure, which may outlive `id`.
        runOnSelectedTask([list = id.mid(movePrefix.size())](SyncEngine& engine, const QString& taskID) {
            engine.tasks().moveTask(taskID, list, std::nullopt);
        }, selected, model);
    } else if (id.startsWith(appearancePrefix)) {
        // The text after the prefix is stored as it stands, here and for the font below.
        setSetting(model, QStringLiteral("appearance"), id.mid(appearancePrefix.size()));
    } else if (id.startsWith(fontPrefix)) {
        setSetting(model, QStringLiteral("font"), id.mid(fontPrefix.size()));
    }
}

} // namespace tf::app
