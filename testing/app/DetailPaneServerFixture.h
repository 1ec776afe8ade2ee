#pragma once

#include "app/detail/card/TaskDetailViewController.h"
#include "testing/app/ServerWindowsFixture.h"

#include <memory>

namespace tf::testing {

// Ann's pane on a to-do of a list she shares with Bob, both syncing with
// the server.
class DetailPaneServerFixture : public ServerWindowsFixture {
protected:
    const QString list = st::newId(), task = st::newId();
    std::unique_ptr<app::TaskDetailViewController> pane;

    void SetUp() override
    {
        shareOneToDoAndSync(list, task);
        anns->setSelectedTaskIDs({task});
        pane = std::make_unique<app::TaskDetailViewController>(*anns);
        pane->resize(400, 760);
        pane->show();
        drainEvents();
    }
    void TearDown() override
    {
        pane.reset();
        ServerWindowsFixture::TearDown();
    }
};

} // namespace tf::testing
