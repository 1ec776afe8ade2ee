/*
 * Ties one undo group to the lifetime of an object, which may outlive the manager it points to.
 */
#include "app/automation/UndoStepGroup.h"

#include "kit/actions/UndoManager.h"

namespace tf::app {

// The setting is saved in the initialiser list, before the body turns it off.
UndoStepGroup::UndoStepGroup(kit::UndoManager& undo, bool open)
    : undo_(&undo), open_(open), byEvent_(undo.groupsByEvent())
{
    undo_->setGroupsByEvent(false);
    if (open_) {
        undo_->beginUndoGrouping();
    }
}

UndoStepGroup::~UndoStepGroup()
{
    if (!undo_) {
        return;
    }
    if (open_ && undo_->groupingLevel() > 0) {
        undo_->endUndoGrouping();
    }
    undo_->setGroupsByEvent(byEvent_);
}

} // namespace tf::app
