#pragma once

#include "core/model/values/Placement.h"
#include "core/pages/PageBase.h"
#include "core/pages/PageEdit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tf {
class PageSession;
}

namespace tf::app {

class AppModel;

// Where a page's save writes: subtasks created and renamed, page edits
// through the live session or the engine, then the nudge of a sync round.
// Each call throws what the engine or the session throws.
class PageWriter {
public:
    virtual ~PageWriter() = default;

    virtual QCoro::Task<void> addSubtask(QString taskID, QString title, bool completed, Placement placement,
        QString id) = 0;
    virtual QCoro::Task<void> renameSubtask(QString id, QString title) = 0;
    // Through `session` when there is one, else through the engine; the
    // base to keep next. Stored beside the event loop when `aside`, else
    // before the call first waits (the page leaves, or the program quits).
    virtual QCoro::Task<std::optional<PageBase>> editPage(QString taskID, std::optional<PageBase> base,
        std::vector<PageEdit> edits, std::shared_ptr<PageSession> session, bool aside) = 0;
    virtual void nudge() = 0;

    // The writer over the model's engine and coordinator, which it keeps
    // alive until the save has ended.
    static std::shared_ptr<PageWriter> of(AppModel& model);
};

} // namespace tf::app
