#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace tf::kit {
class Prompter;
}

namespace tf::app {

// The failure alert of every action: "That didn't work" with the error's
// sentence for the user; a sheet on `window` when there is one, else modal.
// `answered` runs once the alert has been answered.
void showError(const std::exception_ptr& error, kit::Prompter& prompter, QWidget* window,
    std::function<void()> answered = {});

// Whether a field keeps what was typed after `failure`: every failure but
// the engine refusing the input itself (a name too long), after which the
// stored value shows again.
bool keepsWhatWasTyped(const std::exception_ptr& failure);

// The error's sentence as the alert's informative text, without what
// repeats the message above it ("That didn't work. Try again." → "Try
// again.").
QString informativeUnder(const QString& message, const QString& words);

} // namespace tf::app
