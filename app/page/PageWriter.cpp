/*
 * Carries a page's saves to the sync engine: subtasks and, without a live session, page edits go
 * straight to the engine, while nudge asks the coordinator for a round. The subtask calls do their
 * work without waiting, so they are done when their task is returned.
 */
#include "app/page/PageWriter.h"

#include "app/shell/AppModel.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageSession.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"

namespace tf::app {

namespace {

class EngineWriter : public PageWriter {
public:
    EngineWriter(std::shared_ptr<SyncEngine> engine, std::shared_ptr<SyncCoordinator> coordinator)
        : engine_(std::move(engine)), coordinator_(std::move(coordinator))
    {
    }

    QCoro::Task<void> addSubtask(QString taskID, QString title, bool completed, Placement placement,
        QString id) override
    {
        engine_->subtasks().addSubtask(taskID, title, completed, placement, id);
        co_return;
    }

    QCoro::Task<void> renameSubtask(QString id, QString title) override
    {
        engine_->subtasks().renameSubtask(id, title);
        co_return;
    }

    QCoro::Task<std::optional<PageBase>> editPage(QString taskID, std::optional<PageBase> base,
        std::vector<PageEdit> edits, std::shared_ptr<PageSession> session, bool aside) override
    {
        // A live session takes the edit whatever aside says, and aside is passed on to it.
        if (session)
            co_return co_await session->edit(std::move(base), std::move(edits), aside);
        // No wait comes before this call and a QCoro::Task starts at once, so the edit is made
        // before the caller gets the task back.
        if (!aside)
            co_return engine_->pages().editPage(taskID, base, edits);
        PageEdits::PageChange change = co_await engine_->pages().changePageAside(taskID, base, edits);
        co_return change.base;
    }

    void nudge() override { coordinator_->nudge(); }

private:
    std::shared_ptr<SyncEngine> engine_;
    std::shared_ptr<SyncCoordinator> coordinator_;
};

} // namespace

std::shared_ptr<PageWriter> PageWriter::of(AppModel& model)
{
    return std::make_shared<EngineWriter>(model.engineHandle(), model.coordinatorHandle());
}

} // namespace tf::app
