#pragma once

// Test code only: a shown main window over an inbox and a "Work" list, with
// the program's sounds recorded, and helpers that open the command bar,
// type into it and read its rows as a person sees them.

#include "app/shell/ProgramSounds.h"
#include "app/shell/Selection.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "kit/desktop/Sounds.h"
#include "platform/async/WorkPool.h"
#include "testing/app/MainWindowFixture.h"

#include <QLineEdit>
#include <QTest>
#include <QThreadPool>

namespace tf::testing {

class CommandBarWindowFixture : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QString inbox = addInbox(*model);
    QString work = addList(*model, QStringLiteral("Work"));
    std::unique_ptr<app::MainWindowController> window;
    kit::RecordedSounds sounds;

    CommandBarWindowFixture()
    {
        app::setProgramSounds(&sounds);
        window = makeWindow(*model);
        window->window()->resize(1100, 800);
        window->showWindow();
        model->setSelection(app::Selection::list(inbox));
        drainEvents();
    }
    ~CommandBarWindowFixture() override
    {
        if (app::CommandBarPanel* bar = app::CommandBarPanel::current()) {
            bar->close();
        }
        drainEvents();
        app::setProgramSounds(nullptr);
    }

    // The open bar after a toggle from `controller`, or null.
    app::CommandBarPanel* toggle(app::MainWindowController& controller, const char* selector = "showCommandBar:")
    {
        controller.perform(QString::fromLatin1(selector), nullptr);
        drainEvents();
        return openBar();
    }
    app::CommandBarPanel* open() { return toggle(*window); }
    static app::CommandBarPanel* openBar()
    {
        app::CommandBarPanel* bar = app::CommandBarPanel::current();
        return bar && bar->isOpen() ? bar : nullptr;
    }

    // Typed, and the hits of the words read (apart, on a worker) and shown.
    static void type(app::CommandBarPanel& bar, const QString& text)
    {
        QTest::keyClicks(bar.field(), text);
        drainEvents();
        settleHits();
    }
    // A read answered late starts the one for the newest words: two rounds
    // end both, a third finds nothing left.
    static void settleHits()
    {
        for (int i = 0; i < 3; ++i) {
            workPool().waitForDone();
            drainEvents();
        }
    }
    static void press(app::CommandBarPanel& bar, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(bar.field(), key, modifiers);
        drainEvents();
    }

    // Each row as shown: "# " and a section title, or a result's text.
    static QStringList rowTexts(const app::CommandBarPanel& bar)
    {
        QStringList texts;
        for (const app::CommandBarPanel::Row& row : bar.rows()) {
            if (const auto* header = std::get_if<app::CommandBarPanel::Header>(&row)) {
                texts << QStringLiteral("# ") + header->title;
            } else {
                const int index = std::get<app::CommandBarPanel::ResultRow>(row).index;
                texts << bar.parts(bar.shown()[static_cast<std::size_t>(index)]).text;
            }
        }
        return texts;
    }
    // The index in shown() of the first result whose id is `key`, or -1.
    static int indexOf(const app::CommandBarPanel& bar, const QString& key)
    {
        for (std::size_t i = 0; i < bar.shown().size(); ++i) {
            if (bar.shown()[i].id() == key) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<TaskRecord> tasksOf(const QString& listID) const
    {
        std::vector<TaskRecord> found;
        for (const TaskRecord& t : model->store().fetchAll<TaskRecord>()) {
            if (t.listID == listID) {
                found.push_back(t);
            }
        }
        return found;
    }
};

} // namespace tf::testing
