/*
 * Holds the notice by pointer, so no destructor runs at exit.
 */
#include "app/agents/AgentsNotice.h"

namespace tf::app {

AgentsNotice& AgentsNotice::shared()
{
    static AgentsNotice* notice = new AgentsNotice;
    return *notice;
}

} // namespace tf::app
