#pragma once

// Test code only: the to-do list pane over a window model of
// MainWindowFixture (its settings and activity), in a shown window of its own, with delayed work on the
// test's clock; the rows it draws as short readable texts.

#include "app/shell/DeferredWork.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/media/LinkPreviews.h"
#include "core/present/TestPrinting.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/MainWindowFixture.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

namespace tf::testing {

// The last link of the window's chain: answers every command and keeps
// what it was sent.
class RecordingResponder : public QObject, public kit::Responder {
public:
    QStringList sent;
    bool handles(const QString&) const override { return true; }
    void perform(const QString& selector, QAction*) override { sent.append(selector); }
};

class TaskListFixture : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    app::DeferredWork deferred{clock};
    QWidget window;
    app::TaskListViewController* pane = nullptr;
    // Pages and pictures the link card reads: none, unless a test serves
    // some; a page comes after `delay` on the test's clock. Shared with the
    // loads, which may end after the test.
    struct Serving {
        std::function<std::optional<LinkPreviews::Page>(const QUrl&)> page = [](const QUrl&) {
            return std::optional<LinkPreviews::Page>();
        };
        std::function<std::optional<QByteArray>(const QUrl&)> data = [](const QUrl&) {
            return std::optional<QByteArray>();
        };
        std::chrono::milliseconds delay{0};
    };
    std::shared_ptr<Serving> serving = std::make_shared<Serving>();
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(root.filePath(QStringLiteral("link-previews")),
        [serving = serving, clock = &clock](QUrl url) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            if (serving->delay.count() > 0) {
                co_await clock->sleep(serving->delay);
            }
            co_return serving->page(url);
        },
        [serving = serving](QUrl url) -> QCoro::Task<std::optional<QByteArray>> { co_return serving->data(url); });

    TaskListFixture()
    {
        qunsetenv("TF_REDUCE_MOTION");
        defaults.remove(QStringLiteral("showCompleted"));
        app::TaskListViewController::Options options;
        options.deferred = &deferred;
        options.windowIsActive = [this] { return windowActive; };
        options.previews = previews;
        pane = new app::TaskListViewController(*model, options, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(640, 720);
        window.show();
        drainEvents();
    }

    app::TaskTableView& table() const { return *pane->table(); }

    QString list(const QString& title) { return addList(*model, title); }
    QString task(const QString& listID, const QString& title, bool starred = false)
    {
        TaskEdits::NewTask options;
        options.starred = starred;
        options.atTop = false;
        return model->engine().tasks().createTask(listID, title, options).id;
    }
    void complete(const QString& taskID)
    {
        clock.advance(std::chrono::seconds(1));
        model->engine().tasks().completeTask(taskID, true);
    }
    void show(const app::Selection& selection)
    {
        model->setSelection(selection);
        drainEvents();
    }
    // The store changed: the pane hears it at the next turn.
    void changed()
    {
        model->noteStoreChange();
        drainEvents();
    }
    void setShowCompleted(bool shown) { defaults.setValue(QStringLiteral("showCompleted"), shown); }
    // Waits for the reads apart under way, and for what they draw.
    void settleReads()
    {
        // An answer can meet a commit heard meanwhile, which asks again:
        // settled once the events it leaves start no other read.
        for (int round = 0; round < 20; ++round) {
            if (app::DeferredWork::shared().pending() > 0) {
                QSignalSpy done(&app::DeferredWork::shared(), &app::DeferredWork::deferredDidFinish);
                ASSERT_TRUE(done.wait(10000));
            }
            drainEvents();
            if (app::DeferredWork::shared().pending() == 0) {
                return;
            }
        }
        FAIL() << "reads kept starting";
    }

    // Each drawn row as "title", "toggle 3 shown", "empty: …", "# title
    // (owner)" or "invite: from role".
    static QString describe(const app::TaskListRow& row)
    {
        using Kind = app::TaskListRow::Kind;
        switch (row.kind()) {
        case Kind::task:
            return row.content()->task.title + (row.content()->task.completed ? QStringLiteral(" (done)") : QString());
        case Kind::completedToggle:
            return QStringLiteral("toggle %1 %2").arg(row.toggle()->count).arg(row.toggle()->shown ? "shown" : "hidden");
        case Kind::empty:
            return QStringLiteral("empty: ") + *row.emptyText();
        case Kind::header:
            return QStringLiteral("# ") + row.sectionHeader()->title
                + (row.sectionHeader()->owner ? QStringLiteral(" (") + *row.sectionHeader()->owner + QStringLiteral(")") : QString());
        case Kind::invitation:
            return QStringLiteral("invite: ") + row.pendingInvitation()->from + QStringLiteral(" ") + row.pendingInvitation()->role;
        }
        return {};
    }
    QStringList rows() const
    {
        QStringList out;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            out.append(describe(row));
        }
        return out;
    }
    QStringList keys() const
    {
        QStringList out;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            out.append(row.diffKey());
        }
        return out;
    }
    // The table's live row widgets, by row.
    QWidget* rowWidget(int row) const { return table().widgetForRow(row); }
    // The viewport point in the middle of a row.
    QPoint middleOf(int row) const
    {
        return table().rectOfRow(row).center() - QPoint(0, table().verticalScrollBar()->value());
    }
};

} // namespace tf::testing
