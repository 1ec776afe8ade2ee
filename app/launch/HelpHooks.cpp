/*
 * Has the two help hooks each show a HelpPanel of its own kind, whichever delegate calls them.
 */
#include "app/launch/HelpHooks.h"

#include "app/window/HelpPanel.h"

namespace tf::app {

void installHelpHooks(AppDelegate::Setup& setup)
{
    setup.hooks.showKeyboardShortcuts = [](AppDelegate&) { HelpPanel::show(HelpPanel::Kind::shortcuts); };
    setup.hooks.showQuickAddTips = [](AppDelegate&) { HelpPanel::show(HelpPanel::Kind::quickAdd); };
}

} // namespace tf::app
