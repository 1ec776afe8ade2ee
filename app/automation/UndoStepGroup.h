#pragma once

#include <QPointer>

namespace tf::kit {
class UndoManager;
}

namespace tf::app {

// One step's undo group on a window's undo manager: opened (unless told
// not to) with the grouping by event off, closed when it ends, the
// manager's own grouping by event given back.
class UndoStepGroup {
public:
    UndoStepGroup(kit::UndoManager& undo, bool open);
    ~UndoStepGroup();

    UndoStepGroup(const UndoStepGroup&) = delete;
    UndoStepGroup& operator=(const UndoStepGroup&) = delete;

private:
    QPointer<kit::UndoManager> undo_;
    bool open_;
    bool byEvent_;
};

} // namespace tf::app
