/*
 * Checks the decisions of NetworkState::reaction and the translation of a platform path into a
 * NetworkState. Both are static functions on plain values, so no monitor is started.
 */
#include "core/net/NetworkState.h"
#include "core/net/NetworkWatcher.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using Reaction = NetworkState::Reaction;

NetworkState state(bool online, QSet<QString> interfaces)
{
    return NetworkState {online, std::move(interfaces)};
}

TEST(NetworkStateTest, reactionTable)
{
    struct Case {
        const char* name;
        std::optional<NetworkState> previous;
        NetworkState current;
        Reaction expected;
    };
    // The rows reach each return of reaction. "online to offline" keeps wifi in both sets to show
    // that the online flag decides there, and "same kinds" lists them in another order, which a
    // QSet ignores.
    const std::vector<Case> cases {
        {"first report online", std::nullopt, state(true, {"wifi"}), Reaction::none},
        {"first report offline", std::nullopt, state(false, {}), Reaction::none},
        {"online to offline", state(true, {"wifi"}), state(false, {"wifi"}), Reaction::offline},
        {"offline to offline, other kinds", state(false, {"wifi"}), state(false, {"wired"}), Reaction::none},
        {"offline to online", state(false, {}), state(true, {"wired"}), Reaction::reconnect},
        {"same kinds", state(true, {"wired", "wifi"}), state(true, {"wifi", "wired"}), Reaction::none},
        {"a kind added", state(true, {"wifi"}), state(true, {"wifi", "wired"}), Reaction::reconnect},
        {"a kind swapped", state(true, {"wifi"}), state(true, {"cellular"}), Reaction::reconnect},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkState::reaction(c.previous, c.current), c.expected) << c.name;
    }
}

TEST(NetworkStateTest, pathsBecomeStatesWithTheInterfaceNames)
{
    using Type = NetworkPath::InterfaceType;
    // This path holds each type in stateFrom's table, so a renamed or dropped entry shows up here.
    // The last check below shows that the kinds are kept for an unsatisfied path too.
    EXPECT_EQ(NetworkWatcher::stateFrom(NetworkPath {true, {Type::wifi, Type::cellular, Type::wiredEthernet, Type::other, Type::loopback}}),
        state(true, {"wifi", "cellular", "wired", "other", "loopback"}));
    EXPECT_EQ(NetworkWatcher::stateFrom(NetworkPath {true, {}}), state(true, {})) << "satisfied without a known kind";
    EXPECT_EQ(NetworkWatcher::stateFrom(NetworkPath {false, {Type::wiredEthernet}}), state(false, {"wired"}));
}

} // namespace
} // namespace tf
