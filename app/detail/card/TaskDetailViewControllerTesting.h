#pragma once

#include "app/detail/card/TaskDetailViewController.h"

namespace tf::app {

// The tests' side of the detail pane: what its actions hand outside.
class TaskDetailViewControllerTesting {
public:
    static detail::DetailOutside& outside(TaskDetailViewController& pane) { return pane.outside_; }
};

} // namespace tf::app
