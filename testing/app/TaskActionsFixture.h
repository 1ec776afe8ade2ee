#pragma once

// Test code only: the to-do list pane of TaskListFixture with its commands
// on an undo manager of the test's, the program's pasteboard in memory and
// its sounds recorded; the context menu opened at a row and read as short
// texts while it shows.

#include "app/shell/ProgramPasteboard.h"
#include "app/shell/ProgramSounds.h"
#include "app/tasks/TaskActions.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/UndoManager.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/Sounds.h"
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
        table().setMenuRunner([&](QMenu& menu, const QPoint& at) {
            menu.popup(at);
            drainEvents();
            use(menu);
            menu.hide();
            drainEvents();
        });
        const QPoint below(table().viewport()->width() / 2, table().viewport()->height() - 2);
        table().openContextMenu(row < 0 ? below : middleOf(row));
        drainEvents();
    }
    // Each item as its title, "—" for a separator, "Title >" for a submenu,
    // with " (off)" when disabled and " ✓" when ticked; hidden ones left out.
    static QStringList items(const QMenu& menu)
    {
        QStringList out;
        for (const QAction* item : menu.actions()) {
            if (!item->isVisible()) {
                continue;
            }
            if (item->isSeparator()) {
                out.append(QStringLiteral("—"));
                continue;
            }
            QString text = kit::ActionRouter::title(item);
            if (text.isEmpty()) {
                text = item->text();
            }
            if (item->menu()) {
                text += QStringLiteral(" >");
            }
            if (!item->isEnabled()) {
                text += QStringLiteral(" (off)");
            }
            if (item->isChecked()) {
                text += QStringLiteral(" \u2713");
            }
            out.append(text);
        }
        return out;
    }
    static QMenu* submenu(const QMenu& menu, const QString& title)
    {
        for (const QAction* item : menu.actions()) {
            if (item->menu() && item->text() == title) {
                return item->menu();
            }
        }
        return nullptr;
    }
    static QAction* item(const QMenu& menu, const QString& title)
    {
        for (QAction* item : menu.actions()) {
            if (kit::ActionRouter::title(item) == title) {
                return item;
            }
        }
        return nullptr;
    }
    // Chooses an item of an open menu (opening its submenu first).
    void choose(QMenu& menu, const QString& title)
    {
        if (QAction* found = item(menu, title)) {
            emit menu.aboutToShow();
            found->trigger();
            drainEvents();
        }
    }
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
