#pragma once

#include "app/sharing/SharingState.h"

namespace tf::app {

// Test seam: puts a sharing state into any state the server and the store
// could bring, so that views and the dump are checked case by case. Only
// tests include it.
struct SharingStateTesting {
    static void setSheet(SharingState& state, SharingSheet sheet) { state.setSheet(std::move(sheet)); }
    static void setLink(SharingState& state, SharingState::Link link) { state.setLink(std::move(link)); }
    static void setLinkProblem(SharingState& state, std::optional<QString> problem)
    {
        state.setLinkProblem(std::move(problem));
    }
    static void setLinkBusy(SharingState& state, bool busy) { state.setLinkBusy(busy); }
    static void setFolder(SharingState& state, std::optional<SharedFolderRecord> folder)
    {
        state.setFolder(std::move(folder));
    }
    static void setAgents(SharingState& state, std::vector<Agent> agents) { state.setAgents(std::move(agents)); }
};

} // namespace tf::app
