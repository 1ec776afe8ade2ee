/*
 * Checks the reading of connected apps from JSON, from a single element up to a whole reply, and
 * then the fixed texts and the agent token. Tables of cases pair an element with the exact strings
 * and flags expected, so a change of wording, separator or fallback shows up as a failing row.
 * Much of the input is malformed on purpose, because the readers are expected to fall back or skip
 * instead of failing the whole reply.
 */
#include "core/agents/MCPConnections.h"

#include "core/agents/AgentToken.h"
#include "testing/agents/AgentJSON.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using App = MCPConnections::App;
using Permission = MCPConnections::Permission;

// Builds an element from key and value pairs; if a key is given twice, the later value wins.
JSONValue connection(std::vector<std::pair<QString, JSONValue>> keys)
{
    JSONValue::Object object;
    for (auto& [key, value] : keys)
        object.insert_or_assign(key, value);
    return JSONValue(std::move(object));
}

TEST(MCPConnectionReading, LabelsDetailsAndWhatCanBeRemoved)
{
    // Held for the whole test, because dates() writes month names in the user's locale and the
    // rows expect English ones.
    EnglishLocale english;
    // "tf:admin" has no word of its own; the first row shows that it is left out of the details.
    const JSONValue scopes = JSONValue::array({"tf:read", "tf:write", "tf:share", "offline_access", "tf:admin"});
    // Each row changes what the reader has to cope with. In the second, the number among the
    // scopes is skipped and the repeated "tf:share" shows twice in the details, yet can be removed
    // only once. In the fourth, the date without a time still shows in the details, which cut
    // text, but dates() cannot parse it and says "never".
    const struct {
        const char* what;
        JSONValue element;
        const char* label;
        const char* details;
        std::vector<Permission> removable;
        App::Mode mode;
        bool canWrite;
        bool canShare;
        const char* dates;
    } cases[] = {
        {"acting as me",
         connection({{"id", "c-000abc123"}, {"name", "Notes"}, {"mode", "self"}, {"scopes", scopes},
                     {"created_at", "2026-01-05T10:11:12.345Z"}, {"last_used_at", "2026-02-01T08:00:00Z"}}),
         "Notes · As me · abc123", "Read · Write · Sharing · Offline access · Connected 2026-01-05 10:11 UTC · Last used 2026-02-01",
         {Permission::write, Permission::sharing}, App::Mode::self, true, true, "Connected Jan 5, 2026 · last used Feb 1"},
        {"acting as an agent",
         connection({{"id", "c2"}, {"name", "Chat"}, {"mode", "agent"}, {"actor", "Scout"},
                     {"scopes", JSONValue::array({"tf:share", 4, "tf:share"})}}),
         "Chat · Agent · Scout · c2", "Sharing · Sharing · Last used never", {Permission::sharing}, App::Mode::agent,
         false, true, "last used never"},
        {"an agent without its actor",
         connection({{"id", "c3"}, {"name", "Chat"}, {"mode", "agent"}, {"actor", 7}}), "Chat · Agent ·  · c3",
         "Last used never", {}, App::Mode::agent, false, false, "last used never"},
        {"a legacy link keeps its scopes but offers no removal",
         connection({{"id", "c4"}, {"name", "Old"}, {"mode", "legacy"}, {"scopes", JSONValue::array({"tf:write"})},
                     {"last_used_at", "2026-03-04"}}),
         "Old · Agent ·  · c4", "Write · Last used 2026-03-04", {}, App::Mode::legacy, true, false, "last used never"},
        {"an unknown mode reads as an agent",
         connection({{"id", "c5"}, {"name", "New"}, {"mode", "team"}, {"created_at", "not a time"}}),
         "New · Agent ·  · c5", "Connected not a time UTC · Last used never", {}, App::Mode::agent, false, false,
         "last used never"},
        {"a missing mode too", connection({{"id", "c6"}, {"name", "New"}, {"mode", 1}}), "New · Agent ·  · c6",
         "Last used never", {}, App::Mode::agent, false, false, "last used never"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<App> app = App::fromJSON(c.element);
        // Stops the test here when nothing was read, since the checks below look inside the app.
        ASSERT_TRUE(app);
        EXPECT_EQ(app->label, QString::fromUtf8(c.label));
        EXPECT_EQ(app->details, QString::fromUtf8(c.details));
        EXPECT_EQ(app->removable, c.removable);
        EXPECT_EQ(app->mode, c.mode);
        // Derived from the expected mode instead of having its own column, because the flag must
        // agree with the mode.
        EXPECT_EQ(app->legacy, c.mode == App::Mode::legacy);
        EXPECT_EQ(app->canWrite(), c.canWrite);
        EXPECT_EQ(app->canShare(), c.canShare);
        EXPECT_EQ(app->dates(), QString::fromUtf8(c.dates));
    }
}

// The second row ends a fraction of a second before midnight and must stay on Dec 31, so fractions
// are not rounded up into the next day. In the last row a bare date and a time without seconds or
// zone are both unreadable: the connected part disappears and the last use becomes "never".
TEST(MCPConnectionReading, DatesTakeTimesWithOrWithoutFractions)
{
    EnglishLocale english;
    const struct {
        const char* created;
        const char* used;
        const char* dates;
    } cases[] = {
        {"2026-01-05T10:00:00Z", "2026-01-06T10:00:00.5Z", "Connected Jan 5, 2026 · last used Jan 6"},
        {"2025-12-31T23:59:59.999999Z", "2026-01-06T10:00:00Z", "Connected Dec 31, 2025 · last used Jan 6"},
        {"2026-01-05", "2026-01-06T10:00", "last used never"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created);
        // No mode is given, which also reads as an agent; it has no bearing on the dates.
        const std::optional<App> app =
            App::fromJSON(connection({{"id", "c"}, {"name", "N"}, {"created_at", c.created}, {"last_used_at", c.used}}));
        ASSERT_TRUE(app);
        EXPECT_EQ(app->dates(), QString::fromUtf8(c.dates));
    }
}

// Of six elements only the first and the last survive. Those between lack an id, lack a name, have
// a number as id, or are a plain string, and none of them stops the reading of the ones that
// follow.
TEST(MCPConnectionReading, TheReplyKeepsTheAppsThatRead)
{
    const MCPConnections read = MCPConnections::fromJSON(JSONValue::object(
        {{"url", "http://127.0.0.1/mcp/s"},
         {"connections", JSONValue::array({connection({{"id", "c1"}, {"name", "One"}, {"actor_id", "a1"}}),
                                           connection({{"name", "no id"}}), connection({{"id", "c3"}}),
                                           connection({{"id", 4}, {"name", "number id"}}), "c5",
                                           connection({{"id", "c6"}, {"name", "Six"}, {"mode", "self"}})})}}));
    EXPECT_EQ(read.url, QStringLiteral("http://127.0.0.1/mcp/s"));
    // Must hold before the elements are indexed below.
    ASSERT_EQ(read.apps.size(), 2u);
    EXPECT_EQ(read.apps[0].id, QStringLiteral("c1"));
    EXPECT_EQ(read.apps[0].actorID, QStringLiteral("a1"));
    EXPECT_EQ(read.apps[1].name, QStringLiteral("Six"));

    // A null, a plain string and an object whose fields have the wrong types all compare equal to
    // a default value, so the caller gets an empty result and no error.
    for (const JSONValue& reply : {JSONValue(), JSONValue("x"), JSONValue::object({{"url", 3}, {"connections", "c"}})}) {
        SCOPED_TRACE(reply.description().toStdString());
        EXPECT_EQ(MCPConnections::fromJSON(reply), MCPConnections{});
    }
}

TEST(MCPConnectionReading, PermissionsAndTexts)
{
    EXPECT_EQ(MCPConnections::rawValue(Permission::write), QStringLiteral("tf:write"));
    EXPECT_EQ(MCPConnections::rawValue(Permission::sharing), QStringLiteral("tf:share"));
    // A real scope, but not one the user can take away, so it is no permission.
    EXPECT_EQ(MCPConnections::permissionFromRawValue(QStringLiteral("tf:read")), std::nullopt);
    EXPECT_EQ(MCPConnections::action(Permission::write), QStringLiteral("Remove Write"));
    EXPECT_EQ(MCPConnections::action(Permission::sharing), QStringLiteral("Remove Sharing"));
    // The lookup itself reports an unknown mode as none; falling back to agent happens only in
    // App::fromJSON.
    EXPECT_EQ(App::modeFromRawValue(QStringLiteral("team")), std::nullopt);
    EXPECT_EQ(App::modeFromRawValue(QStringLiteral("legacy")), App::Mode::legacy);
    EXPECT_EQ(MCPConnections::setup(),
              QStringLiteral("To use your lists in a chat yourself, you don't need an agent: add this URL to Claude or "
                             "ChatGPT, choose OAuth, then As me."));
    EXPECT_EQ(MCPConnections::permissions(),
              QStringLiteral("Removing a permission takes effect immediately. Sign in again to add permissions. "
                             "Disconnecting keeps the agent and its assignments."));
    EXPECT_EQ(MCPConnections::migration(),
              QStringLiteral("Reconnect with OAuth and select this agent to keep its assignments. Test the new "
                             "connection before disconnecting this link."));
}

// Fields that are missing or not text leave the token at its defaults, and so does a reply that is
// an array instead of an object.
TEST(AgentTokenReading, TextsOnly)
{
    EXPECT_EQ(AgentToken::fromJSON(JSONValue::object({{"token", "t"}, {"profile", "agent:a1"}})),
              (AgentToken{QStringLiteral("t"), QStringLiteral("agent:a1")}));
    EXPECT_EQ(AgentToken::fromJSON(JSONValue::object({{"token", 5}})), AgentToken{});
    EXPECT_EQ(AgentToken::fromJSON(JSONValue::array({"t"})), AgentToken{});
}

} // namespace
} // namespace tf::testing
