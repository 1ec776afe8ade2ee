#pragma once

// Test code only: the to-do list pane of TaskListFixture with its commands
// on an undo manager of the test's, the program's pasteboard in memory and
// its sounds recorded; the context menu opened at a row and read as short
// texts while it shows (MenuReading.h).

#include "app/shell/ProgramPasteboard.h"
#include "app/shell/ProgramSounds.h"
#include "app/tasks/commands/TaskActions.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/UndoManager.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/Sounds.h"
#include "testing/app/MenuReading.h"
#include "testing/app/TaskListFixture.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace tf::testing {

class TaskActionsFixture : public TaskListFixture {
protected:
    kit::UndoManager undo;
    kit::RecordedSounds sounds;

    TaskActionsFixture()
    {
        app::ProgramPasteboard::useMemory();
        app::ProgramPasteboard::shared().clear();
        app::setProgramSounds(&sounds);
        actions().setUndoManager(&undo);
    }
    ~TaskActionsFixture() override { app::setProgramSounds(nullptr); }

    app::TaskActions& actions() const { return *pane->actions(); }

    // Runs a command as a key or the main menu would (no menu item), then
    // lets the engine's work and the reload come in.
    void run(const QString& selector, QAction* sender = nullptr)
    {
        actions().perform(selector, sender);
        drainEvents();
    }
    void select(const QStringList& ids)
    {
        model->setSelectedTaskIDs(ids);
        drainEvents();
    }
    // The drawn row of a to-do.
    int rowOf(const QString& taskID) const
    {
        const std::vector<int> rows = pane->rowIndexes({taskID});
        return rows.empty() ? -1 : rows.front();
    }
    // Opens the context menu on a row (-1: below the rows) and hands it over
    // while it shows; it closes afterwards.
    void withMenu(int row, const std::function<void(QMenu&)>& use)
    {
        const QPoint below(table().viewport()->width() / 2, table().viewport()->height() - 2);
        withContextMenu(table(), row < 0 ? below : middleOf(row), use);
    }
    static QStringList items(const QMenu& menu) { return menuItems(menu); }
    static QMenu* submenu(const QMenu& menu, const QString& title) { return submenuTitled(menu, title); }
    static QAction* item(const QMenu& menu, const QString& title) { return itemTitled(menu, title); }
    void choose(QMenu& menu, const QString& title) { chooseItem(menu, title); }
    // A menu item outside the context menu, as the main menu holds them.
    std::unique_ptr<QAction> mainItem(const QString& title, const QString& selector, const QVariant& value = {})
    {
        auto made = std::make_unique<QAction>();
        kit::ActionRouter::setSelector(made.get(), selector);
        kit::ActionRouter::setTitle(made.get(), title);
        if (value.isValid()) {
            kit::ActionRouter::setRepresentedObject(made.get(), value);
        }
        return made;
    }
    QString pasteboardText() const { return app::ProgramPasteboard::shared().text().value_or(QStringLiteral("<none>")); }
};

} // namespace tf::testing
