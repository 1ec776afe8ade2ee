#pragma once

// Test code only: a shown main window on the window's own responder chain,
// a list "Groceries" (Milk, Bread, Milk, Eggs) selected in it, and the
// script's commands over that window; log lines and run records start
// empty for each test.

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/SnapshotLog.h"
#include "app/shell/AppModel.h"
#include "app/shell/ConfirmationScriptTesting.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "kit/actions/ActionRouter.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QMainWindow>

#include <chrono>

namespace tf::testing {

class ScriptStepsFixture : public MainWindowFixture {
protected:
    kit::ActionRouter router;
    std::unique_ptr<app::AppModel> model = primary();
    std::unique_ptr<app::MainWindowController> window;
    std::unique_ptr<app::ScriptCommands> commands;
    QString groceries;
    QStringList logged;
    app::SnapshotLogSink previousSink;
    std::vector<std::optional<app::Selection>> windowsOpened;

    void SetUp() override
    {
        groceries = addList(*model, QStringLiteral("Groceries"));
        // Each new to-do goes to the top.
        for (const char* title : {"Eggs", "Milk", "Bread", "Milk"}) {
            putTask(*model, groceries, QString::fromUtf8(title));
        }
        app::MainWindowController::Options o = options();
        o.router = &router;
        router.setKeyWindowProvider([this] { return window ? window->window() : nullptr; });
        window = std::make_unique<app::MainWindowController>(*model, o);
        window->showWindow();
        model->setSelection(app::Selection::list(groceries));
        drainEvents();
        commands = std::make_unique<app::ScriptCommands>(app::ScriptCommands::Context{window.get(), model.get(),
            nullptr, &router, &clock,
            [this](const std::optional<app::Selection>& selection) { windowsOpened.push_back(selection); }});
        app::RunRecords::clearForTest();
        app::ConfirmationScriptTesting::clearLog();
        previousSink = app::setSnapshotLogSink([this](const QString& line) { logged.append(line); });
    }
    void TearDown() override { app::setSnapshotLogSink(previousSink); }

    // An argument as a step with a colon has it: never null, however short.
    static QString argument(const char* text)
    {
        const QString out = QString::fromUtf8(text);
        return out.isNull() ? QStringLiteral("") : out;
    }

    void step(const QString& name, const QString& argument = QString())
    {
        blockOn(commands->runScriptCommand(name, argument));
        drainEvents();
    }

    app::TaskListViewController& tasks() const { return *window->tasks(); }
    app::TaskTableView& table() const { return *window->tasks()->table(); }

    // The titles of the to-dos the window has selected, in their order.
    QStringList selectedTitles() const
    {
        QStringList out;
        for (const QString& id : model->selectedTaskIDs()) {
            if (const std::optional<TaskRecord> t = model->task(id)) {
                out << t->title;
            }
        }
        return out;
    }

    // The titles of the shown rows, top to bottom ("-" for other rows).
    QStringList rowTitles() const
    {
        QStringList out;
        for (const app::TaskListRow& row : tasks().drawnRows()) {
            out << (row.content() ? row.content()->task.title : QStringLiteral("-"));
        }
        return out;
    }

    QString rowID(int row) const { return tasks().drawnRows().at(static_cast<std::size_t>(row)).content()->task.id; }

    // Selects one to-do and lets the detail pane slide open on the test's
    // clock, so the pane shows it at its full width.
    void openInDetail(const QString& taskID)
    {
        model->setSelectedTaskIDs({taskID});
        clock.advance(std::chrono::milliseconds(300));
        drainEvents();
    }
};

} // namespace tf::testing
