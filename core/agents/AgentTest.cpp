/*
 * Pins how an agent is read from the server's JSON and how the agent menu behaves on top of it.
 * Most tests build a reply with agentJSON(), add or spoil some keys, pass it to Agent::fromJSON()
 * and compare the fields. The line they draw is between a broken user part, which fails the whole
 * agent, and bad agent keys, which read as if they were not sent. The last test feeds agents read
 * this way to AgentMenu, where a list not fetched and an empty list must stay apart.
 */
#include "core/agents/Agent.h"

#include "core/agents/AgentMenu.h"
#include "testing/agents/AgentJSON.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tf::testing {
namespace {

using Place = Agent::Place;
using Kind = Agent::Place::Kind;

TEST(AgentReading, AUserPartThatDoesNotDecodeFailsTheWholeAgent)
{
    // Copies the object out of the helper's result so that a single key can be taken away. The
    // assistant and pickup keys are good ones, which leaves the missing email as the reason for
    // the throw.
    JSONValue::Object noEmail = *agentJSON(QStringLiteral("a1"), QStringLiteral("Scout"),
                                           {{QStringLiteral("assistant"), QStringLiteral("claude")},
                                            {QStringLiteral("pickup_from"), QStringLiteral("anyone")}})
                                     .objectValue();
    noEmail.erase(QStringLiteral("email"));
    EXPECT_ANY_THROW(Agent::fromJSON(JSONValue(noEmail)));
    EXPECT_ANY_THROW(Agent::fromJSON(JSONValue()));
    // The counterpart: the helper's plain agent reads, so the failures above do not come from the
    // helper itself.
    EXPECT_NO_THROW(Agent::fromJSON(agentJSON(QStringLiteral("a1"), QStringLiteral("Scout"))));
}

// Unlike the user part, these keys never make the reading fail. A wrong type or an unknown word
// gives the same result as the first row, where nothing is sent.
TEST(AgentReading, KeysOfTheWrongTypeReadAsMissing)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, JSONValue>> keys;
        std::optional<Agent::Assistant> assistant;
        Agent::PickupFrom pickup;
        std::int64_t hidden;
        Agent::Tab firstTab;
    };
    // Words are matched with their case, and fractions are cut toward zero: 2.9 gives 2 and -1.5
    // gives -1, not -2. A number sent as text is not converted, so "3" leaves the count at 0.
    const Case cases[] = {
        {"nothing sent", {}, std::nullopt, Agent::PickupFrom::owner, 0, Agent::Tab::tf},
        {"claude, anyone",
         {{"assistant", "claude"}, {"pickup_from", "anyone"}, {"works_in_hidden", 4}},
         Agent::Assistant::claude, Agent::PickupFrom::anyone, 4, Agent::Tab::tf},
        {"chatgpt opens on MCP", {{"assistant", "chatgpt"}}, Agent::Assistant::chatgpt, Agent::PickupFrom::owner, 0,
         Agent::Tab::mcp},
        {"letter case counts",
         {{"assistant", "Claude"}, {"pickup_from", "Anyone"}},
         std::nullopt, Agent::PickupFrom::owner, 0, Agent::Tab::tf},
        {"an unknown pickup word", {{"pickup_from", "everyone"}}, std::nullopt, Agent::PickupFrom::owner, 0,
         Agent::Tab::tf},
        {"a fraction is cut", {{"works_in_hidden", 2.9}}, std::nullopt, Agent::PickupFrom::owner, 2, Agent::Tab::tf},
        {"a negative fraction toward zero", {{"works_in_hidden", -1.5}}, std::nullopt, Agent::PickupFrom::owner, -1,
         Agent::Tab::tf},
        {"numbers as text",
         {{"works_in_hidden", "3"}, {"assistant", 1}, {"pickup_from", true}},
         std::nullopt, Agent::PickupFrom::owner, 0, Agent::Tab::tf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Agent agent = Agent::fromJSON(agentJSON(QStringLiteral("a1"), QStringLiteral("Scout"), c.keys));
        EXPECT_EQ(agent.assistant, c.assistant);
        EXPECT_EQ(agent.pickupFrom, c.pickup);
        EXPECT_EQ(agent.worksInHidden, c.hidden);
        // The first tab follows from the assistant: chatgpt opens on mcp, while claude and no
        // assistant both open on tf.
        EXPECT_EQ(agent.firstTab(), c.firstTab);
        EXPECT_EQ(agent.id(), QStringLiteral("a1"));
        EXPECT_EQ(agent.name(), QStringLiteral("Scout"));
    }
}

// One reply mixes good and bad values, to show that a bad one spoils only itself and its
// neighbours are still read.
TEST(AgentReading, ConnectorPromptsWalkthroughAndSignIns)
{
    const Agent agent = Agent::fromJSON(agentJSON(
        QStringLiteral("a1"), QStringLiteral("Scout"),
        {{"connector", JSONValue::object({{"created_at", "2026-01-05T10:00:00.000Z"}, {"last_used_at", 5}})},
         {"prompts", JSONValue::object({{"chat", "Chat with me"}, {"watch", "tf watch --agent a1"}, {"schedule", 3}})},
         {"walkthrough", JSONValue::array({"One", 2, "Three"})},
         {"sign_ins", JSONValue::array({JSONValue::object({{"id", "s1"}, {"name", "Laptop"}}),
                                        JSONValue::object({{"name", "no id"}}), "s3",
                                        JSONValue::object({{"id", "s4"}, {"last_used_at", "2026-02-01T08:00:00Z"}})})}}));
    // The connector counts as present even though its last_used_at is a number; just that one time
    // is lost.
    EXPECT_TRUE(agent.hasConnector());
    EXPECT_EQ(agent.connectorCreatedAt, QStringLiteral("2026-01-05T10:00:00.000Z"));
    EXPECT_EQ(agent.connectorLastUsedAt, std::nullopt);
    EXPECT_EQ(agent.chatPrompt, QStringLiteral("Chat with me"));
    // A prompt of the wrong type reads as an empty string, whereas the connector's time above
    // reads as no value.
    EXPECT_EQ(agent.schedulePrompt, QString());
    EXPECT_EQ(agent.codePrompt(), QStringLiteral("tf watch --agent a1"));
    // The element that is not a string is dropped and the others keep their order.
    EXPECT_EQ(agent.walkthrough, (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
    // A sign-in needs an id. The object without one and the bare string "s3" are left out, while
    // "s4" stays although it has no name, which then reads as empty.
    const std::vector<Agent::SignIn> expected{{QStringLiteral("s1"), QStringLiteral("Laptop"), QString()},
                                              {QStringLiteral("s4"), QString(), QStringLiteral("2026-02-01T08:00:00Z")}};
    EXPECT_EQ(agent.signIns, expected);

    // Here the containers themselves have the wrong shape: a text for the connector, an array for
    // the prompts, an object for the sign-ins. Each reads as absent and the agent is still
    // accepted.
    const Agent bare = Agent::fromJSON(agentJSON(QStringLiteral("a2"), QStringLiteral("Bare"),
                                                 {{"connector", "yes"}, {"prompts", JSONValue::array({})},
                                                  {"sign_ins", JSONValue::object({})}}));
    EXPECT_FALSE(bare.hasConnector());
    EXPECT_TRUE(bare.signIns.empty());
    EXPECT_EQ(bare.watchPrompt, QString());
}

// Absent and empty are different answers. A missing key or a value that is not an array gives no
// list at all, and an empty array gives a list with no places.
TEST(AgentReading, PlacesAbsentAgainstEmptyAndTheElementsKept)
{
    EXPECT_EQ(Agent::fromJSON(agentJSON("a", "A")).worksIn, std::nullopt);
    EXPECT_EQ(Agent::fromJSON(agentJSON("a", "A", {{"works_in", "lists"}})).worksIn, std::nullopt);
    EXPECT_EQ(Agent::fromJSON(agentJSON("a", "A", {{"works_in", JSONValue::array({})}})).worksIn,
              std::vector<Place>{});
    const Agent agent = Agent::fromJSON(agentJSON(
        "a", "A",
        {{"works_in", JSONValue::array({JSONValue::object({{"kind", "folder"}, {"id", "f1"}, {"title", "Work"}}),
                                        JSONValue::object({{"kind", "board"}, {"id", "b1"}, {"title", "Board"}}),
                                        JSONValue::object({{"kind", "List"}, {"title", "Capital"}}),
                                        JSONValue::object({{"kind", "list"}, {"id", "l1"}}),
                                        JSONValue::object({{"kind", "list"}, {"id", 7}, {"title", "Groceries"}})})}}));
    // Two of the five elements survive. "board" and "List" are not known kinds, and "l1" has no
    // title. "Groceries" stays because a place can do without an id: its number reads as none
    // instead of dropping the place.
    const std::vector<Place> expected{{Kind::folder, QStringLiteral("f1"), QStringLiteral("Work")},
                                      {Kind::list, std::nullopt, QStringLiteral("Groceries")}};
    EXPECT_EQ(agent.worksIn, expected);
}

// The watch prompt is also the code prompt only when it holds the flag in lower case followed by a
// space. The flag at the very end or before a tab does not count.
TEST(AgentReading, TheCodePromptNeedsTheSpaceAfterTheFlag)
{
    const struct {
        const char* watch;
        bool code;
    } cases[] = {
        {"tf watch --agent a1", true},
        {"tf watch --agent", false},
        {"tf watch --agent\ta1", false},
        {"tf watch --AGENT a1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watch);
        const Agent agent =
            Agent::fromJSON(agentJSON("a", "A", {{"prompts", JSONValue::object({{"watch", c.watch}})}}));
        // Only presence is compared here; that the prompt's text comes through unchanged is
        // checked with the connector and prompts above.
        EXPECT_EQ(agent.codePrompt().has_value(), c.code);
    }
}

TEST(AgentReading, TheColourIsTheStoredWordElseTheIdsHash)
{
    const Agent stored = Agent::fromJSON(agentJSON("a", "A", {{"agent_color", "teal"}}));
    EXPECT_EQ(stored.color(), AgentColor::teal);
    const Agent unknown = Agent::fromJSON(agentJSON("a", "A", {{"agent_color", "Teal"}}));
    // "Teal" is not the stored word "teal", so the colour must be the one an agent with this id
    // and no stored word gets. The expected value comes from AgentColor::of() itself, so the test
    // does not depend on which colour the hash picks.
    EXPECT_EQ(unknown.color(), AgentColor::of(std::nullopt, QStringLiteral("a")));
}

// A time without a fraction is treated like an unreadable one: the line then shows the name alone,
// with no error and no dangling separator. Three and six digits are both accepted.
TEST(AgentReading, SignInLinesWantFractionalSeconds)
{
    // The expected lines contain an English month name, so this is set up before the first line is
    // built.
    EnglishLocale english;
    const struct {
        const char* lastUsed;
        const char* line;
    } cases[] = {
        {"2026-01-05T10:00:00.123Z", "Laptop · last used Jan 5"},
        {"2026-01-05T10:00:00.123456Z", "Laptop · last used Jan 5"},
        {"2026-01-05T10:00:00Z", "Laptop"},
        {"yesterday", "Laptop"},
        {"", "Laptop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastUsed);
        const Agent::SignIn signIn{QStringLiteral("s"), QStringLiteral("Laptop"), QString::fromUtf8(c.lastUsed)};
        // The separator dot is not ASCII, so the expected text is decoded as UTF-8.
        EXPECT_EQ(signIn.line(), QString::fromUtf8(c.line));
    }
}

TEST(AgentReading, RawValuesAreExactAndPlacesHashByTheirParts)
{
    EXPECT_EQ(Agent::assistantFromRawValue(QStringLiteral("chatgpt")), Agent::Assistant::chatgpt);
    EXPECT_EQ(Agent::assistantFromRawValue(QStringLiteral("ChatGPT")), std::nullopt);
    // The display name and the raw value differ in case, "ChatGPT" against "chatgpt", and only the
    // raw one can be read back.
    EXPECT_EQ(Agent::name(Agent::Assistant::chatgpt), QStringLiteral("ChatGPT"));
    EXPECT_EQ(Agent::title(Agent::Tab::mcp), QStringLiteral("MCP only"));
    EXPECT_EQ(Agent::title(Agent::Tab::tf), QStringLiteral("tf"));
    EXPECT_EQ(Agent::tabFromRawValue(QStringLiteral("mcp")), Agent::Tab::mcp);
    EXPECT_EQ(Agent::pickupFromRawValue(QStringLiteral("anyone")), Agent::PickupFrom::anyone);
    EXPECT_EQ(Agent::kindFromRawValue(QStringLiteral("Folder")), std::nullopt);

    // A place without an id is not the place whose id is empty.
    const Place noID{Kind::list, std::nullopt, QStringLiteral("T")};
    const Place emptyID{Kind::list, QString(), QStringLiteral("T")};
    EXPECT_NE(noID, emptyID);
    // Four entries go in and three remain, since noID is there twice. The folder shares its title
    // and missing id with noID, so the kind has to count in the comparison as well.
    const std::unordered_set<Place> places{noID, emptyID, noID, {Kind::folder, std::nullopt, QStringLiteral("T")}};
    EXPECT_EQ(places.size(), 3u);
}

TEST(AgentMenuRules, AbsentAgainstEmptyAndAStaleChoice)
{
    const std::vector<Agent> two{Agent::fromJSON(agentJSON("a1", "Scout")), Agent::fromJSON(agentJSON("a2", "Pip"))};
    // An agents value of none means that nothing was fetched, and an empty vector that there are
    // no agents. Both give a placeholder, but with different words.
    const struct {
        const char* what;
        std::optional<std::vector<Agent>> agents;
        std::optional<QString> id;
        std::optional<QString> placeholder;
        std::optional<QString> chosen;
        std::optional<int> row;
    } cases[] = {
        {"nothing fetched", std::nullopt, QStringLiteral("a1"), QStringLiteral("Needs a connection to the server"),
         std::nullopt, std::nullopt},
        {"no agents", std::vector<Agent>{}, QStringLiteral("a1"), QStringLiteral("None yet"), std::nullopt,
         std::nullopt},
        {"the second chosen", two, QStringLiteral("a2"), std::nullopt, QStringLiteral("a2"), 1},
        {"a deleted agent", two, QStringLiteral("gone"), std::nullopt, QStringLiteral("a1"), std::nullopt},
        {"nothing chosen yet", two, std::nullopt, std::nullopt, QStringLiteral("a1"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AgentMenu::placeholder(c.agents), c.placeholder);
        // With a deleted or missing choice the first agent, "a1", is taken as chosen.
        EXPECT_EQ(AgentMenu::chosen(c.agents, c.id), c.chosen);
        // The selected row does not follow that fallback: it stays empty unless the id given is
        // really in the list, as "a2" is at row 1.
        EXPECT_EQ(AgentMenu::selectedRow(c.agents, c.id), c.row);
    }
    const std::vector<AgentMenu::Row> rows{{QStringLiteral("a1"), QStringLiteral("Scout")},
                                           {QStringLiteral("a2"), QStringLiteral("Pip")}};
    EXPECT_EQ(AgentMenu::rows(two), rows);
    EXPECT_TRUE(AgentMenu::rows(std::nullopt).empty());
    const std::vector<std::pair<Agent::Assistant, QString>> adds{
        {Agent::Assistant::claude, QStringLiteral("Add an Agent for Claude")},
        {Agent::Assistant::chatgpt, QStringLiteral("Add an Agent for ChatGPT")}};
    EXPECT_EQ(AgentMenu::adds(), adds);
    // Both calls must return the same object, so callers may hold on to the reference instead of
    // copying the list.
    EXPECT_EQ(&AgentMenu::adds(), &AgentMenu::adds());
}

} // namespace
} // namespace tf::testing
