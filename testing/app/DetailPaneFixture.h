#pragma once

// Test code only: a detail pane over a window model of AppModelFixture, on
// screen at the main window's pane size, with a list of Ann's, people and
// comments put straight into the store and told as store changes.

#include "app/detail/card/TaskDetailViewController.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/RecordMakers.h"

#include <memory>

namespace tf::testing {

class DetailPaneFixture : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QString list = addList(*model, QStringLiteral("Home"));
    std::unique_ptr<app::TaskDetailViewController> pane;

    DetailPaneFixture() { qunsetenv("TF_SNAPSHOT"); }
    ~DetailPaneFixture() override
    {
        pane.reset();
        drainEvents();
        blockOn(model->shutdown());
    }

    // The pane at the main window's detail size (or the detail window's).
    app::TaskDetailViewController& open(bool fillsWindow = false, QSize size = QSize(400, 760))
    {
        pane = std::make_unique<app::TaskDetailViewController>(*model, fillsWindow);
        pane->resize(size);
        pane->show();
        drainEvents();
        return *pane;
    }

    QString addTask(const QString& title)
    {
        return model->engine().tasks().createTask(list, title, {}).id;
    }

    void select(const QStringList& ids)
    {
        model->setSelectedTaskIDs(ids);
        drainEvents();
    }

    // Writes the record as the server would have and tells the window.
    template <class R>
    void put(const R& record)
    {
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, record)) {
                RowCoding::insert(h, record);
            }
        });
        model->noteStoreChange();
        drainEvents();
    }

    template <class F>
    void changeTask(const QString& id, F change)
    {
        TaskRecord task = *model->store().fetch<TaskRecord>(id);
        change(task);
        put(task);
    }

    UserRecord person(const QString& id, const QString& name)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        put(user);
        return user;
    }

    // A comment made `secondsAgo` before the fixture's clock, as its id says.
    CommentRecord comment(const QString& taskID, const QString& authorID, const QString& text, int secondsAgo = 120)
    {
        CommentRecord c = makeComment(UUIDv7::generate(clock.now().addSecs(-secondsAgo)), taskID, list);
        c.authorID = authorID;
        c.text = text;
        put(c);
        return c;
    }
};

} // namespace tf::testing
