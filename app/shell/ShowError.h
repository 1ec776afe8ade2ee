#pragma once

#include <exception>

class QWidget;

namespace tf::kit {
class Prompter;
}

namespace tf::app {

// The failure alert of every action: "That didn't work" with the error's
// sentence for the user; a sheet on `window` when there is one, else modal.
void showError(const std::exception_ptr& error, kit::Prompter& prompter, QWidget* window);

} // namespace tf::app
