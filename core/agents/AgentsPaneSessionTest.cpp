/*
 * Checks each change to the session against a pane that is already full, then follows one agent
 * through a pane's life, and last reads the raw values in both directions. In the table, one
 * function calls the methods and a second edits the fields by hand, each on its own copy of the
 * same pane. Comparing the two shows missing effects as well as unwanted ones. The walk through a
 * life also joins the session to the directory, which picks the row once the chosen agent is gone.
 */
#include "core/agents/AgentsPaneSession.h"

#include "core/agents/AgentsDirectory.h"
#include "testing/agents/AgentJSON.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using S = AgentsPaneSession;
using Control = S::Control;
using Confirm = S::Confirm;
using Disclosure = S::Disclosure;

const QString a1 = QStringLiteral("a1");
const QString a2 = QStringLiteral("a2");
// The add form's key, built like the one clearAddErrors looks up.
const QString addForm;

// Each case starts from a pane with something of everything, so that an
// effect that reaches too far shows as a difference.
S busyPane()
{
    S s;
    s.tabs = {{a1, Agent::Tab::mcp}, {a2, Agent::Tab::tf}};
    // Only a1 has something shown, which leaves a2 for the cases that must create an entry or must
    // avoid creating one.
    s.shown = {{a1, S::Shown{QStringLiteral("tok"), QStringLiteral("Copied the prompt.")}}};
    s.confirming = {{a1, Confirm::remove}, {a2, Confirm::disconnect}};
    // Two messages under each id show whether clearing one spares the other. There are none for
    // a2, so it also serves as the item without errors.
    s.errors = {{a1, {{Control::remove, QStringLiteral("Could not delete")}, {Control::name, QStringLiteral("Taken")}}},
                {addForm, {{Control::add, QStringLiteral("Offline")}, {Control::name, QStringLiteral("Empty")}}}};
    s.chosen = AgentsItem::agent(a1);
    s.addKind = AddAgentKind::agent;
    // One open disclosure for a1 and two for a2: closing setup must drop the first entry whole but
    // keep the second with what is left.
    s.disclosed = {{a1, {Disclosure::setup}}, {a2, {Disclosure::setup, Disclosure::cantSignIn}}};
    return s;
}

TEST(AgentsPaneSessionEffects, EachChangeDoesExactlyWhatItSays)
{
    // The expected side writes to the fields directly and calls no session method, so a mistake in
    // a method cannot cancel itself out.
    const struct {
        const char* what;
        std::function<void(S&)> change;
        std::function<void(S&)> expected;
    } cases[] = {
        {"choose an agent row clears the add kind", [](S& s) { s.choose(AgentsItem::agent(a2)); },
         [](S& s) { s.chosen = AgentsItem::agent(a2); s.addKind.reset(); }},
        {"choose an app row clears the add kind", [](S& s) { s.choose(AgentsItem::app(QStringLiteral("c1"))); },
         [](S& s) { s.chosen = AgentsItem::app(QStringLiteral("c1")); s.addKind.reset(); }},
        {"choose the add row keeps the kind", [](S& s) { s.choose(AgentsItem::add()); },
         [](S& s) { s.chosen = AgentsItem::add(); }},
        {"a tab change clears the copy but keeps the token", [](S& s) { s.choose(Agent::Tab::tf, a1); },
         [](S& s) { s.tabs[a1] = Agent::Tab::tf; s.shown[a1].copied.reset(); }},
        {"a tab for an agent with nothing shown", [](S& s) { s.choose(Agent::Tab::mcp, a2); },
         [](S& s) { s.tabs[a2] = Agent::Tab::mcp; }},
        {"pick clears only the add message", [](S& s) { s.pick(AddAgentKind::actsAsYou); },
         [](S& s) { s.addKind = AddAgentKind::actsAsYou; s.errors[addForm].erase(Control::add); }},
        {"open a disclosure on a new item", [](S& s) { s.set(Disclosure::cantSignIn, QStringLiteral("c1"), true); },
         [](S& s) { s.disclosed[QStringLiteral("c1")] = {Disclosure::cantSignIn}; }},
        {"closing the last disclosure drops the entry", [](S& s) { s.set(Disclosure::setup, a1, false); },
         [](S& s) { s.disclosed.erase(a1); }},
        {"closing one of two keeps the other", [](S& s) { s.set(Disclosure::setup, a2, false); },
         [](S& s) { s.disclosed[a2] = {Disclosure::cantSignIn}; }},
        {"toggle opens what is closed", [](S& s) { s.toggle(Disclosure::cantSignIn, a1); },
         [](S& s) { s.disclosed[a1].insert(Disclosure::cantSignIn); }},
        {"toggle closes what is open", [](S& s) { s.toggle(Disclosure::setup, a1); },
         [](S& s) { s.disclosed.erase(a1); }},
        {"made chooses the agent and opens its setup", [](S& s) { s.made(QStringLiteral("a3")); },
         [](S& s) {
             s.chosen = AgentsItem::agent(QStringLiteral("a3"));
             s.addKind.reset();
             // The name message under the same empty id is not erased, so the comparison fails if
             // made clears the form's whole entry.
             s.errors[addForm].erase(Control::add);
             s.disclosed[QStringLiteral("a3")] = {Disclosure::setup};
         }},
        {"a token for an agent with nothing shown", [](S& s) {
             // The busy pane has no error for a2, so one is planted first to show that a new token
             // clears it.
             s.errors[a2][Control::token] = QStringLiteral("Failed");
             s.madeToken(QStringLiteral("new"), a2);
         },
         [](S& s) {
             // No copy was confirmed for a2, so the entry made for the token has that part empty.
             s.shown[a2] = S::Shown{QStringLiteral("new"), std::nullopt};
             // The message goes but its map stays, so an empty entry is expected rather than none.
             s.errors[a2] = {};
         }},
        {"a new token replaces the old and keeps the copy", [](S& s) { s.madeToken(QStringLiteral("new"), a1); },
         [](S& s) { s.shown[a1].token = QStringLiteral("new"); s.disclosed[a1].insert(Disclosure::cantSignIn); }},
        {"a copy keeps the token", [](S& s) { s.copied(QStringLiteral("Copied the token."), a1); },
         [](S& s) { s.shown[a1].copied = QStringLiteral("Copied the token."); }},
        {"a copy on a new item", [](S& s) { s.copied(QStringLiteral("Copied."), QStringLiteral("c1")); },
         [](S& s) { s.shown[QStringLiteral("c1")] = S::Shown{std::nullopt, QStringLiteral("Copied.")}; }},
        {"ask replaces the confirmation and clears the delete message", [](S& s) { s.ask(Confirm::disconnect, a1); },
         [](S& s) { s.confirming[a1] = Confirm::disconnect; s.errors[a1].erase(Control::remove); }},
        {"cancel", [](S& s) { s.cancel(a2); }, [](S& s) { s.confirming.erase(a2); }},
        {"a failed delete ends the confirmation", [](S& s) { s.failed(Control::remove, QStringLiteral("No"), a1); },
         [](S& s) { s.confirming.erase(a1); s.errors[a1][Control::remove] = QStringLiteral("No"); }},
        {"another failure leaves the confirmation", [](S& s) { s.failed(Control::color, QStringLiteral("No"), a2); },
         [](S& s) { s.errors[a2][Control::color] = QStringLiteral("No"); }},
        {"the add form fails under the empty id", [](S& s) { s.failed(Control::add, QStringLiteral("Busy"), addForm); },
         [](S& s) { s.errors[addForm][Control::add] = QStringLiteral("Busy"); }},
        {"success keeps the emptied map", [](S& s) {
             // Clears both messages of a1 one by one. What remains is a1 with an empty map, which
             // differs from having no a1 at all when the maps are compared.
             s.succeeded(Control::remove, a1);
             s.succeeded(Control::name, a1);
         },
         [](S& s) { s.errors[a1] = {}; }},
        {"success for an item without errors changes nothing", [](S& s) { s.succeeded(Control::app, a2); },
         [](S&) {}},
        {"removing the chosen agent", [](S& s) { s.removed(a1); },
         [](S& s) {
             // Everything kept under a1 goes, in all five maps. The add kind and the add form's
             // errors belong to no agent and must survive.
             s.tabs.erase(a1);
             s.shown.erase(a1);
             s.confirming.erase(a1);
             s.errors.erase(a1);
             s.disclosed.erase(a1);
             s.chosen.reset();
         }},
        {"removing an app of the chosen id keeps an app row", [](S& s) {
             // The chosen row is an app whose id equals the removed agent's. It has to stay
             // chosen, since only an agent row is reset.
             s.chosen = AgentsItem::app(a2);
             s.removed(a2);
         },
         [](S& s) {
             s.chosen = AgentsItem::app(a2);
             // Three maps are enough here, because the busy pane holds nothing shown and no errors
             // for a2.
             s.tabs.erase(a2);
             s.confirming.erase(a2);
             s.disclosed.erase(a2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both panes are built anew for each row, so no case sees the effects of an earlier one.
        S actual = busyPane();
        c.change(actual);
        S expected = busyPane();
        c.expected(expected);
        // The fields are compared one by one first, so a failure names the field that differs. The
        // comparison of the whole at the end also covers a field that is added later and not
        // listed here.
        EXPECT_EQ(actual.tabs, expected.tabs);
        EXPECT_EQ(actual.shown, expected.shown);
        EXPECT_EQ(actual.confirming, expected.confirming);
        EXPECT_EQ(actual.errors, expected.errors);
        EXPECT_EQ(actual.chosen, expected.chosen);
        EXPECT_EQ(actual.addKind, expected.addKind);
        EXPECT_EQ(actual.disclosed, expected.disclosed);
        EXPECT_TRUE(actual == expected);
    }
}

// Runs the changes in the order a user would cause them, where the table above tries each mostly
// on its own.
TEST(AgentsPaneSessionEffects, QueriesThroughAPaneLife)
{
    const Agent chatgpt =
        Agent::fromJSON(agentJSON(QStringLiteral("g1"), QStringLiteral("Gee"), {{"assistant", "chatgpt"}}));
    const Agent other = Agent::fromJSON(agentJSON(QStringLiteral("o1"), QStringLiteral("Oh")));
    S s;
    EXPECT_EQ(s, S{});
    // With no tab chosen the agent decides: the one whose assistant is chatgpt starts on mcp, the
    // plain one on tf.
    EXPECT_EQ(s.tab(chatgpt), Agent::Tab::mcp);
    EXPECT_EQ(s.tab(other), Agent::Tab::tf);
    EXPECT_EQ(s.shownFor(chatgpt.id()), S::Shown{});
    // A chosen tab now wins over the agent's own first tab.
    s.choose(Agent::Tab::tf, chatgpt.id());
    EXPECT_EQ(s.tab(chatgpt), Agent::Tab::tf);

    s.madeToken(QStringLiteral("secret"), chatgpt.id());
    s.copied(QStringLiteral("Copied the prompt."), chatgpt.id());
    // The tab change comes after the copy, so it takes the confirmation away and leaves the token
    // "secret". The disclosure opened by the token stays open as well.
    s.choose(Agent::Tab::mcp, chatgpt.id());
    EXPECT_EQ(s.shownFor(chatgpt.id()), (S::Shown{QStringLiteral("secret"), std::nullopt}));
    EXPECT_TRUE(s.isOpen(Disclosure::cantSignIn, chatgpt.id()));
    EXPECT_FALSE(s.isOpen(Disclosure::setup, chatgpt.id()));

    s.ask(Confirm::remove, chatgpt.id());
    // The failure ends the question and leaves its message; asking again does the reverse. The two
    // are thus not held for a delete at the same time.
    s.failed(Control::remove, QStringLiteral("The server is busy."), chatgpt.id());
    EXPECT_EQ(s.confirmingFor(chatgpt.id()), std::nullopt);
    EXPECT_EQ(s.error(Control::remove, chatgpt.id()), QStringLiteral("The server is busy."));
    s.ask(Confirm::remove, chatgpt.id());
    EXPECT_EQ(s.confirmingFor(chatgpt.id()), Confirm::remove);
    EXPECT_EQ(s.error(Control::remove, chatgpt.id()), std::nullopt);

    // Once the chosen agent is gone, the directory shows the first one left.
    s.choose(AgentsItem::agent(chatgpt.id()));
    s.removed(chatgpt.id());
    EXPECT_EQ(s.chosen, std::nullopt);
    // Connections that were never fetched count as no apps, so the remaining agent o1 is the first
    // row to fall back on.
    const AgentsDirectory directory(std::vector<Agent>{other}, std::nullopt);
    EXPECT_EQ(directory.showing(s.chosen), AgentsItem::agent(other.id()));
    // Asking for a removed id is allowed and gives an empty value, so its token is no longer
    // there.
    EXPECT_EQ(s.shownFor(chatgpt.id()), S::Shown{});
}

TEST(AgentsPaneSessionEffects, RawValues)
{
    // Lists every control with its text, so a raw value that changes or cannot be read back fails
    // here. The one that differs from its enumerator is remove, written "delete".
    const std::vector<std::pair<Control, const char*>> controls{
        {Control::add, "add"},     {Control::name, "name"},     {Control::pickup, "pickup"},
        {Control::color, "color"}, {Control::signIn, "signIn"}, {Control::token, "token"},
        {Control::remove, "delete"}, {Control::folder, "folder"}, {Control::app, "app"}};
    for (const auto& [control, raw] : controls) {
        EXPECT_EQ(S::rawValue(control), QString::fromLatin1(raw));
        EXPECT_EQ(S::controlFromRawValue(QString::fromLatin1(raw)), control);
    }
    // A capital letter is enough to make the text unknown.
    EXPECT_EQ(S::controlFromRawValue(QStringLiteral("Delete")), std::nullopt);
    EXPECT_EQ(S::rawValue(Disclosure::cantSignIn), QStringLiteral("cantSignIn"));
    EXPECT_EQ(S::disclosureFromRawValue(QStringLiteral("setup")), Disclosure::setup);
}

} // namespace
} // namespace tf::testing
