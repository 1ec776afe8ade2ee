/*
 * Answers the window-level menu selectors by calling the matching QWidget functions: handles()
 * says whether a selector is known and the window still exists, validate() sets the item's state
 * and title, and perform() acts.
 */
#include "kit/actions/WindowCommands.h"

#include "kit/actions/ActionRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

namespace tf::kit {

bool WindowCommands::handles(const QString& selector) const
{
    static const QStringList answered{QStringLiteral("performClose:"), QStringLiteral("performMiniaturize:"),
        QStringLiteral("performZoom:"), QStringLiteral("toggleFullScreen:")};
    // The QPointer turns null once the window is destroyed, after which nothing is handled.
    // validate() and perform() use the window without checking, so they rely on this answer.
    return window_ && answered.contains(selector);
}

bool WindowCommands::validate(QAction* item)
{
    if (ActionRouter::selector(item) == QStringLiteral("toggleFullScreen:") && window_->isFullScreen()) {
        // Looked up in the "MainMenu" translation context.
        ActionRouter::setTitle(item, QCoreApplication::translate("MainMenu", "Exit Full Screen"));
    }
    return window_->isVisible();
}

void WindowCommands::perform(const QString& selector, QAction*)
{
    QWidget* window = window_;
    if (selector == QStringLiteral("performClose:")) {
        window->close();
    } else if (selector == QStringLiteral("performMiniaturize:")) {
        window->showMinimized();
    } else if (selector == QStringLiteral("performZoom:")) {
        window->isMaximized() ? window->showNormal() : window->showMaximized();
    } else if (selector == QStringLiteral("toggleFullScreen:")) {
        window->isFullScreen() ? window->showNormal() : window->showFullScreen();
    }
}

} // namespace tf::kit
