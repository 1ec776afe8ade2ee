#pragma once

#include "kit/actions/Toast.h"

namespace tf::app {

// The toast of a main window, over its to-do list pane: the kit's toast as
// it stands.
using ToastView = kit::Toast;

} // namespace tf::app
