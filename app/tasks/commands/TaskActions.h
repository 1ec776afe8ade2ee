#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/IDArray.h"
#include "core/store/TaskTarget.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

namespace tf {
class Store;
} // namespace tf

namespace tf::kit {
class Sounds;
class UndoManager;
} // namespace tf::kit

namespace tf::app {

class AppModel;
class TaskListViewController;

// The commands on the to-dos of one list pane: what the context menu, the
// main menu, the command bar, the table's keys and the automation driver
// ask of the selected to-dos (or of the rows a context menu was opened
// for), with their undo steps on the window's undo manager, the context
// menu itself, its validation, and the pasteboard commands. Main thread
// only; engine work goes through the model's perform.
class TaskActions : public QObject {
    Q_OBJECT

public:
    struct Options {
        // None: the undo manager of the main window the pane is in.
        kit::UndoManager* undo = nullptr;
        // What "Pop" and the beep play on; none: the program's sounds.
        kit::Sounds* sounds = nullptr;
        // Asks for files on a window (window-modal) and calls back only on OK.
        std::function<void(QWidget* window, std::function<void(const QList<QUrl>&)>)> chooseFiles;
        // Opens (or brings forward) the history window of one to-do.
        std::function<void(const TaskRecord&)> historyOpener;
    };

    // The most items one paste adds; further lines are left out.
    static constexpr int pasteLineLimit = 200;
    // The most files one add takes.
    static constexpr int fileLimit = 50;

    TaskActions(TaskListViewController& pane, Options options);
    ~TaskActions() override;

    void setHistoryOpener(std::function<void(const TaskRecord&)> opener) { options_.historyOpener = std::move(opener); }
    void setFileChooser(decltype(Options::chooseFiles) chooser) { options_.chooseFiles = std::move(chooser); }
    void setUndoManager(kit::UndoManager* undo) { options_.undo = undo; }

    // The selectors these commands answer, in no particular order.
    static const QStringList& selectors();
    bool handles(const QString& selector) const;
    // Enables, retitles and ticks an item of any menu (TaskActionsValidate.cpp).
    bool validate(QAction* item);
    void perform(const QString& selector, QAction* sender);

    kit::UndoManager* undoManager() const;

    // Targets: an item of the table's context menu or of its submenus acts
    // on the menu's targets, anything else on the window's selection.
    QStringList targetIDs(const QAction* sender) const;
    // The stored records of those ids, in order; vanished or unreadable
    // ones are left out.
    std::vector<TaskRecord> targetTasks(const QAction* sender) const;
    // The same, only what Complete, Move and Delete need of each: a
    // thousand targets read this way leave the click's turn short.
    std::vector<TaskTarget> targets(const QAction* sender) const;
    // Each id's target by place, none for one not stored, in one read; none
    // at all when the database fails it.
    static std::optional<std::vector<std::optional<TaskTarget>>> readTargets(const Store& store, const IDArray& ids);
    bool selectedListIsInbox() const;

    // The commands (TaskActions.cpp, TaskActionsMove.cpp).
    void toggleCompleted(QAction* sender);
    void toggleStarred(QAction* sender);
    void dueToday(QAction* sender) { setDue(0, sender); }
    void dueTomorrow(QAction* sender) { setDue(1, sender); }
    void removeDueDate(QAction* sender) { setDueDate(std::nullopt, sender); }
    void turnIntoTodos(QAction* sender);
    void deleteTasks(QAction* sender);
    void moveToList(QAction* sender);
    void assignSelected(QAction* sender);
    void refreshLinkDetails(QAction* sender);
    void setSort(QAction* sender);

    // Undo and redo pass ids alone; the command itself passes the to-dos it
    // has just read, so that they are not read again.
    void setCompleted(const QStringList& taskIDs, bool complete, bool readAsTodos = false);
    void setStarred(const QStringList& taskIDs, bool starred);
    void setDue(int days, QAction* sender);
    void setDueDate(const std::optional<QString>& dueDate, QAction* sender);
    using DueDates = std::vector<std::pair<QString, std::optional<QString>>>;
    void restoreDueDates(const DueDates& previous);
    // One run over all of them, in order, stopping at the first failure.
    void writeDueDates(const DueDates& dates);
    // Brings back those of `deleted` whose delete went through, each from
    // its own entry of the undo log, and nothing else.
    void restoreDeleted(std::shared_ptr<const QStringList> deleted);
    // To-do id and the list it was in.
    using Moves = std::vector<std::pair<QString, QString>>;
    void move(const Moves& moves, const QString& listID);
    // Puts each to-do back at the bottom of its former list; one already
    // there again stays where it is.
    void moveBack(const Moves& moves);

    // Texts in and out, and the selection's other commands
    // (TaskActionsPasteboard.cpp).
    void copy(QAction* sender);
    // Links to the targets, confirmed by a toast.
    void copyLink(QAction* sender);
    void paste();
    void copyListAsText();
    void selectAll();
    void searchTag(QAction* sender);
    void showTaskHistory();
    void editTitle();
    void quickLookSelection();
    void pickFilesToAdd();
    // Adds the first fileLimit files (folders, and files gone or unreadable,
    // are skipped) as file items of the shown list, or as to-dos holding the
    // file in the inbox; false when nothing could be added.
    bool addFiles(const QList<QUrl>& urls);
    // Outside content dropped on the table (TaskActionsDrop.cpp): files,
    // else mail messages, else web links, else lines of text, each added
    // where the list places new items; false when nothing was taken.
    bool dropItems(const QMimeData& data);
    // The dropped lines that become to-dos: trimmed, blank ones left out,
    // at most pasteLineLimit.
    static QStringList droppedLines(const QString& text);
    // The message id a "message:" address names, without angle brackets.
    static QString mailMessageID(const QString& address);
    // The pasted lines that become to-dos, in order.
    static QStringList pastedTitles(const QString& text);

    // The context menu (TaskContextMenu.cpp).
    struct MenuTargets {
        QStringList targets;
        bool selectClicked = false;
        std::optional<QString> ring;
        bool operator==(const MenuTargets&) const = default;
    };
    static MenuTargets menuTargets(const std::optional<QString>& clicked, const QStringList& selection);
    // Fills the emptied menu for the drawn row `clickedRow` (-1: none).
    void menuNeedsUpdate(QMenu& menu, int clickedRow);
    void menuDidClose();
    // Enables and retitles the menu's items as it opens.
    void validateMenu(QMenu& menu);
    const std::optional<QStringList>& menuTargetIDs() const { return menuTargetIDs_; }
    static QStringList tags(const std::vector<TaskRecord>& tasks);
    static QString deleteTitle(const std::vector<TaskRecord::Kind>& kinds);

private:
    AppModel& model() const;
    void addMenuItems(QMenu& menu, const std::vector<TaskRecord>& targets);
    QMenu* assignMenu(QMenu& menu, const std::vector<TaskRecord>& targets);
    QMenu* moveMenu(QMenu& menu);
    QAction* addMenuItem(QMenu& menu, const QString& title, const QString& selector);
    void watchMenu(QMenu& menu);
    void playPop();
    void inListOrder(QStringList& additions) const;
    bool validateSort(QAction* item);

    TaskListViewController& pane_;
    Options options_;
    std::optional<QStringList> menuTargetIDs_;
    QPointer<QMenu> menu_;
};

} // namespace tf::app
