/*
 * Pins how the directory sorts connected apps and agents, which row it shows, and how it words
 * places and last use, along with the exact texts of the pane and of the add kinds. Small helpers
 * build apps, agents and places through the same JSON parsing the model types offer, and a fixture
 * holds one shared set of both. Most rules sit in tables whose rows carry a label, which
 * SCOPED_TRACE prints with a failure. Instants and calendars are fixed in the test, so no result
 * hangs on the machine's clock.
 */
#include "core/agents/AgentsDirectory.h"

#include "core/agents/AddAgentKind.h"
#include "testing/agents/AgentJSON.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using App = MCPConnections::App;
using Folder = AgentsDirectory::Folder;

// The id doubles as the name, so a test can tell apps apart by id alone. The mode is written
// through rawValue, so the spelling is the one the enum itself defines. Without an actor the key
// "actor_id" is left out rather than sent as null.
App app(const QString& id, App::Mode mode, std::optional<QString> actorID = std::nullopt)
{
    JSONValue::Object object{{QStringLiteral("id"), id}, {QStringLiteral("name"), id},
                             {QStringLiteral("mode"), App::rawValue(mode)}};
    if (actorID)
        object.emplace(QStringLiteral("actor_id"), *actorID);
    return *App::fromJSON(JSONValue(std::move(object)));
}

// Builds an agent whose places are exactly those given. The hidden count is separate from the
// list, so an agent can have an empty "works_in" and still work somewhere.
Agent agentIn(const QString& id, JSONValue places, std::int64_t hidden = 0)
{
    return Agent::fromJSON(agentJSON(id, id, {{"works_in", std::move(places)}, {"works_in_hidden", hidden}}));
}

// A place without an id lacks the key altogether. It can still be titled in the texts, but no
// candidate folder can be matched to it.
JSONValue place(const char* kind, std::optional<QString> id, const char* title)
{
    JSONValue::Object object{{QStringLiteral("kind"), kind}, {QStringLiteral("title"), title}};
    if (id)
        object.emplace(QStringLiteral("id"), *id);
    return JSONValue(std::move(object));
}

// Members are built in the order written, so the locale object exists before the apps and agents
// are parsed and outlives them.
class AgentsDirectoryRules : public ::testing::Test {
protected:
    EnglishLocale english;
    // The modes are interleaved, and a2's apps come before a1's, so a result that was grouped by
    // mode or sorted by agent would differ from the server's order.
    MCPConnections connections{QStringLiteral("u"),
                               {app("self1", App::Mode::self), app("as1", App::Mode::agent, QStringLiteral("a2")),
                                app("old1", App::Mode::legacy, QStringLiteral("a2")), app("self2", App::Mode::self),
                                app("as2", App::Mode::agent, QStringLiteral("a1"))}};
    std::vector<Agent> agents{Agent::fromJSON(agentJSON("a1", "Scout")), Agent::fromJSON(agentJSON("a2", "Pip"))};
};

// Self mode puts an app on the user's side, while agent and legacy modes both put it on the
// agents' side. Five connections therefore split into two and three, with the relative order kept.
TEST_F(AgentsDirectoryRules, AppsAreDividedByHowTheyAct)
{
    const AgentsDirectory directory(agents, connections);
    std::vector<QString> apps, asAgents;
    for (const App& a : directory.apps)
        apps.push_back(a.id);
    for (const App& a : directory.asAgents)
        asAgents.push_back(a.id);
    EXPECT_EQ(apps, (std::vector<QString>{"self1", "self2"}));
    EXPECT_EQ(asAgents, (std::vector<QString>{"as1", "old1", "as2"}));
    // The lookup covers the user's side only: as1 is connected, yet it is not found here because
    // it acts as an agent.
    EXPECT_TRUE(directory.app(QStringLiteral("self2")));
    EXPECT_FALSE(directory.app(QStringLiteral("as1")));
    EXPECT_EQ(directory.agent(QStringLiteral("a2"))->name(), QStringLiteral("Pip"));
    EXPECT_FALSE(directory.agent(QStringLiteral("self1")));
    std::vector<QString> underPip;
    // Matching goes by the actor id, whatever the mode: as1 and old1 both name a2, while as2 names
    // a1 and stays out.
    for (const App& a : directory.connections(QStringLiteral("a2")))
        underPip.push_back(a.id);
    EXPECT_EQ(underPip, (std::vector<QString>{"as1", "old1"}));
    // An app's own id is no actor id, so asking with one gives an empty list rather than that app.
    EXPECT_TRUE(directory.connections(QStringLiteral("self1")).empty());
}

// Walks the fallback from the chosen row to the first agent, the first app and at last the add
// row. With no agents, a chosen a1 is not found and there is no first agent, so self1 is shown. An
// app that acts as an agent counts as gone, because it has no row of its own.
TEST_F(AgentsDirectoryRules, TheShownRowFallsBackInOrder)
{
    const AgentsDirectory full(agents, connections);
    // An empty agent list was fetched but holds nothing, while the nullopt below stands for no
    // fetch at all; both must fall through to the next step.
    const AgentsDirectory appsOnly(std::vector<Agent>{}, connections);
    const AgentsDirectory empty(std::nullopt, std::nullopt);
    // Rows refer to the directories above instead of copying them, so those have to stay alive
    // until the loop ends.
    const struct {
        const char* what;
        const AgentsDirectory& directory;
        std::optional<AgentsItem> chosen;
        AgentsItem shown;
    } cases[] = {
        {"nothing chosen", full, std::nullopt, AgentsItem::agent("a1")},
        {"an agent that is there", full, AgentsItem::agent("a2"), AgentsItem::agent("a2")},
        {"an agent that is gone", full, AgentsItem::agent("gone"), AgentsItem::agent("a1")},
        {"an app acting as me", full, AgentsItem::app("self2"), AgentsItem::app("self2")},
        {"an app acting as an agent is not a row", full, AgentsItem::app("as1"), AgentsItem::agent("a1")},
        {"the add row stays", full, AgentsItem::add(), AgentsItem::add()},
        {"no agents: the first app", appsOnly, AgentsItem::agent("a1"), AgentsItem::app("self1")},
        {"nothing fetched", empty, AgentsItem::app("self1"), AgentsItem::add()},
        {"nothing fetched, nothing chosen", empty, std::nullopt, AgentsItem::add()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.directory.showing(c.chosen), c.shown);
    }
    EXPECT_EQ(empty, AgentsDirectory());
}

// Each row checks four views of one agent together, since they treat the same places differently:
// lines names kinds and hidden places, lists keeps list titles, and joinable looks at folder ids.
TEST_F(AgentsDirectoryRules, WhereAnAgentWorksAndWhatItCanJoin)
{
    const std::vector<Folder> candidates{{"f1", "Alpha"}, {"f2", "Beta"}, {"f3", "Gamma"}};
    const struct {
        const char* what;
        Agent agent;
        QStringList lines;
        const char* where;
        QStringList lists;
        std::vector<Folder> joinable;
    } cases[] = {
        {"nowhere", agentIn("a", JSONValue::array({})), {}, "No lists yet", {}, candidates},
        {"no list sent", Agent::fromJSON(agentJSON("a", "A")), {}, "No lists yet", {}, candidates},
        {"two places and three hidden",
         agentIn("a", JSONValue::array({place("folder", QStringLiteral("f2"), "Beta"), place("list", "l1", "Trip")}), 3),
         {"Folder · Beta", "List · Trip", "3 more you can't open"},
         "In Beta, Trip",
         {"Trip"},
         {{"f1", "Alpha"}, {"f3", "Gamma"}}},
        {"one hidden place", agentIn("a", JSONValue::array({}), 1), {"1 more you can't open"}, "In 1 lists", {},
         candidates},
        {"a folder without an id and a list with a folder's id",
         agentIn("a", JSONValue::array({place("folder", std::nullopt, "Beta"), place("list", "f1", "Alpha list")})),
         {"Folder · Beta", "List · Alpha list"},
         "In Beta, Alpha list",
         {"Alpha list"},
         candidates},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With two visible places and three hidden, lines gains a third entry for the hidden
        // count, but whereLine names only the visible Beta and Trip.
        EXPECT_EQ(AgentsDirectory::lines(c.agent), c.lines);
        EXPECT_EQ(AgentsDirectory::whereLine(c.agent), QString::fromUtf8(c.where));
        EXPECT_EQ(AgentsDirectory::lists(c.agent), c.lists);
        // Only a folder with an id takes a candidate away. Being in f2 leaves f1 and f3, but a
        // folder without an id leaves all three, and so does a list that happens to carry the id
        // f1.
        EXPECT_EQ(AgentsDirectory::joinable(c.agent, candidates), c.joinable);
    }
    // The list shares its id with a folder candidate, so worksIn has to check the kind as well as
    // the id.
    const Agent inBeta = agentIn("a", JSONValue::array({place("folder", QStringLiteral("f2"), "Beta"),
                                                        place("list", QStringLiteral("f1"), "Alpha")}));
    EXPECT_TRUE(AgentsDirectory::worksIn(inBeta, QStringLiteral("f2")));
    EXPECT_FALSE(AgentsDirectory::worksIn(inBeta, QStringLiteral("f1")));
}

// "Today" means the same calendar day in the calendar's zone, not the last 24 hours. 22:30 UTC on
// 4 January is 23:30 in Berlin, under 22 hours before now, and still reads as a date.
TEST_F(AgentsDirectoryRules, LastUseByTheCalendarsDay)
{
    // Ten past nine in the evening on 5 January in Berlin is 20:10 UTC.
    const QDateTime now = QDateTime(QDate(2026, 1, 5), QTime(20, 10), QTimeZone::utc());
    // Berlin is one hour ahead of UTC in January. 23:30 UTC on the 4th is thus 12:30 AM on the 5th
    // there, the same day as now, while the UTC calendar still calls it Jan 4.
    const Calendar berlin{QTimeZone("Europe/Berlin"), QLocale(QLocale::English, QLocale::UnitedStates)};
    const Calendar utc{QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
    const struct {
        const char* what;
        std::optional<QString> time;
        const Calendar& calendar;
        const char* used;
    } cases[] = {
        {"earlier today", QStringLiteral("2026-01-05T08:04:00.250Z"), berlin, "used 9:04\u202fAM"},
        {"today without a fraction", QStringLiteral("2026-01-05T13:30:00Z"), berlin, "used 2:30\u202fPM"},
        {"yesterday evening, within a day", QStringLiteral("2026-01-04T22:30:00Z"), berlin, "used Jan 4"},
        {"the same instant is today in another zone", QStringLiteral("2026-01-04T23:30:00Z"), berlin, "used 12:30\u202fAM"},
        {"and yesterday in UTC", QStringLiteral("2026-01-04T23:30:00Z"), utc, "used Jan 4"},
        {"not a time", QStringLiteral("last week"), utc, "not used yet"},
        {"never", std::nullopt, utc, "not used yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected times hold U+202F, a narrow no-break space before AM or PM, so they are
        // decoded as UTF-8. An ordinary space there would not compare equal. Text that is no time
        // reads like a missing one.
        EXPECT_EQ(AgentsDirectory::used(c.time, now, c.calendar), QString::fromUtf8(c.used));
    }
}

// These texts are compared letter for letter, so a change of wording has to be made here too.
TEST(AgentsDirectoryTexts, ExactTexts)
{
    EXPECT_EQ(AgentsDirectory::actingAsYou(), QStringLiteral("Acting as you"));
    EXPECT_EQ(AgentsDirectory::agentsTitle(), QStringLiteral("Agents"));
    EXPECT_EQ(AgentsDirectory::noApps(), QStringLiteral("Nothing acts as you."));
    EXPECT_EQ(AgentsDirectory::noAgents(), QStringLiteral("No agents yet."));
    EXPECT_EQ(AgentsDirectory::add(), QStringLiteral("Add Agent"));
    EXPECT_EQ(AgentsDirectory::nowhere(), QStringLiteral("No lists yet. Share a list with it, or add it to a shared folder."));
}

TEST(AddAgentKinds, TextsAndVendors)
{
    // An assertion, not an expectation: the next line indexes both cases and must not run on a
    // shorter list.
    ASSERT_EQ(AddAgentKind::allCases().size(), 2u);
    const AddAgentKind asYou = AddAgentKind::allCases()[0], agent = AddAgentKind::allCases()[1];
    EXPECT_EQ(asYou.rawValue(), QStringLiteral("actsAsYou"));
    EXPECT_EQ(agent.rawValue(), QStringLiteral("agent"));
    EXPECT_EQ(AddAgentKind::fromRawValue(QStringLiteral("actsAsYou")), asYou);
    // Raw values match by exact case; a capital first letter already makes the value unknown.
    EXPECT_EQ(AddAgentKind::fromRawValue(QStringLiteral("ActsAsYou")), std::nullopt);
    EXPECT_EQ(asYou.title(), QStringLiteral("Acts as you"));
    EXPECT_EQ(agent.title(), QStringLiteral("An agent"));
    EXPECT_EQ(asYou.detail(), QString::fromUtf8("It sees what you see. What it sends is from you, and says "
                                                "\xE2\x80\x9Cvia\xE2\x80\x9D its name."));
    EXPECT_EQ(agent.detail(), QStringLiteral("A member with its own name. People can mention it and send it work."));
    // The literal is split right after \x9C on purpose: a hex escape takes every hex digit that
    // follows, so the A of "As me" would otherwise become part of it.
    EXPECT_EQ(AddAgentKind::actsAsYouSteps(),
              QString::fromUtf8("Add Tallyforge to the app with this address, and choose \xE2\x80\x9C"
                                "As me\xE2\x80\x9D when it asks."));
    EXPECT_EQ(AddAgentKind::nameHint(), QStringLiteral("People see it and mention it."));
    EXPECT_EQ(AddAgentKind::setupPrompt(), QStringLiteral("Setup prompt"));
    EXPECT_EQ(AddAgentKind::setupNote(),
              QStringLiteral("Paste this into the agent (Claude Code, or any agent that can run commands). It sets "
                             "itself up with tf, and asks you to allow it in your browser. A chat that can't run "
                             "commands adds the MCP address instead."));
    EXPECT_EQ(AddAgentKind::cantSignIn(), QStringLiteral("It can't sign in?"));
    EXPECT_EQ(AddAgentKind::cantSignInNote(),
              QStringLiteral("A token for scripts, or for an agent that can't open a browser. Anyone with it can act "
                             "as the agent in its lists."));

    const auto& vendors = AddAgentKind::vendors();
    EXPECT_EQ(vendors[0].title, QString::fromUtf8("Open Claude\xE2\x80\x99s Connectors"));
    EXPECT_EQ(vendors[1].title, QString::fromUtf8("Open ChatGPT\xE2\x80\x99s Plugins"));
    EXPECT_EQ(vendors[0].hint, QStringLiteral("Add, then Add custom connector, and paste the address."));
    EXPECT_EQ(vendors[1].hint, QStringLiteral("Add, then Add custom MCP server."));
    // The shape of the links is checked instead of their full text: https, some host and a fixed
    // path.
    for (const AddAgentKind::Vendor& vendor : vendors) {
        SCOPED_TRACE(vendor.url.toStdString());
        const QUrl url(vendor.url);
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
        EXPECT_EQ(url.path(), QStringLiteral("/plugins"));
    }
    // Two different hosts show that neither vendor was given the other's link.
    EXPECT_NE(QUrl(vendors[0].url).host(), QUrl(vendors[1].url).host());
}

} // namespace
} // namespace tf::testing
