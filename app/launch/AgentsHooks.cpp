/*
 * Ties the agents loader to the session; an earlier signedOut hook is kept and runs before the
 * loader is cleared.
 */
#include "app/launch/AgentsHooks.h"

#include "app/agents/Agents.h"

namespace tf::app {

void installAgentsHooks(AppDelegate::Setup& setup)
{
    setup.hooks.agentsStart = [](AppModel& model) { Agents::start(model); };
    setup.hooks.signedOut = [before = std::move(setup.hooks.signedOut)] {
        if (before) {
            before();
        }
        Agents::clear();
    };
}

} // namespace tf::app
