/*
 * Hands the title to ActionRouter and routes both a menu choice and a direct call through fire().
 */
#include "app/sharing/ClosureMenuItem.h"

#include "kit/actions/ActionRouter.h"

namespace tf::app {

ClosureMenuItem::ClosureMenuItem(const QString& title, std::function<void()> run, QObject* parent)
    : QAction(parent), run_(std::move(run))
{
    kit::ActionRouter::setTitle(this, title);
    setShortcut(QKeySequence());
    connect(this, &QAction::triggered, this, [this] { fire(); });
}

QString ClosureMenuItem::plainTitle() const
{
    return kit::ActionRouter::title(this);
}

void ClosureMenuItem::fire()
{
    // An empty closure does nothing; calling it would throw.
    if (run_) {
        run_();
    }
}

} // namespace tf::app
