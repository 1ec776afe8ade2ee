// History objects reshaped for agents: never failing, long texts cut short.

#include "core/agents/MCPAnswers.h"

#include "testing/agents/JSONTesting.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Unwraps the array under "activity". The dereferences rely on activity() giving that key even for
// an empty history.
JSONValue::Array entries(const JSONValue::Array& history, std::int64_t limit = 50)
{
    return *MCPAnswers::activity(history, limit)[QStringLiteral("activity")]->arrayValue();
}

// `count` user-perceived characters, each a letter and a combining accent.
QString accented(int count)
{
    // Each round adds two UTF-16 units but one character, so accented(300) has size 600. A cut
    // that counted units would keep only 150 of them.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("e\u0301");
    return text;
}

// 10:30 at +01:00 must come out as 09:30 UTC with milliseconds, and "extra" must vanish. The
// second change lacks "field" and "from", which become null, while its number 5 stays a number.
TEST(MCPAnswersHistoryTest, AnEntryKeepsTheServerMembersAndWritesTheTime)
{
    const JSONValue::Array answered = entries({json(R"({"at": "2026-12-05T10:30:00+01:00", "actor": "Ann",
        "actor_id": "u-ann", "action": "updated", "entity": "task", "entity_id": "t1", "task_id": "t1",
        "text": "Ann renamed it", "changes": [{"field": "title", "from": "Old", "to": null}, {"to": 5}],
        "extra": true})")});
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0], json(R"({"at": "2026-12-05T09:30:00.000Z", "actor": "Ann", "actor_id": "u-ann",
        "action": "updated", "entity": "task", "entity_id": "t1", "task_id": "t1", "text": "Ann renamed it",
        "changes": [{"field": "title", "from": "Old", "to": null}, {"field": null, "from": null, "to": 5}]})"));
}

TEST(MCPAnswersHistoryTest, ObjectsOfAnyShapeNeverFail)
{
    // "changes" is the one key that falls back to an empty array instead of null.
    const JSONValue allNull = json(R"({"at": null, "actor": null, "actor_id": null, "action": null, "entity": null,
        "entity_id": null, "task_id": null, "text": null, "changes": []})");
    struct Case {
        const char* what;
        JSONValue object;
        JSONValue expected;
    };
    // The two time rows reach null by different ways: the number is dropped in entry(), the text
    // "yesterday" in iso(). The last row shows that values of unexpected types are passed on as
    // they are, not replaced by null.
    const Case cases[] = {
        {"not an object", json("[1, 2]"), allNull},
        {"a text", JSONValue("x"), allNull},
        {"empty", json("{}"), allNull},
        {"time as a number", json(R"({"at": 1733390000})"), allNull},
        {"unreadable time", json(R"({"at": "yesterday"})"), allNull},
        {"changes as an object", json(R"({"changes": {"field": "title"}})"), allNull},
        {"changes of odd elements", json(R"({"changes": [3, "x"]})"),
            json(R"({"at": null, "actor": null, "actor_id": null, "action": null, "entity": null,
                "entity_id": null, "task_id": null, "text": null,
                "changes": [{"field": null, "from": null, "to": null}, {"field": null, "from": null, "to": null}]})")},
        {"members of other types", json(R"({"actor": {"name": "Ann"}, "text": 42, "entity_id": 7})"),
            json(R"({"at": null, "actor": {"name": "Ann"}, "actor_id": null, "action": null, "entity": null,
                "entity_id": 7, "task_id": null, "text": 42, "changes": []})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JSONValue::Array answered = entries({c.object});
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0], c.expected);
    }
}

TEST(MCPAnswersHistoryTest, LongTextsAreCutAtThreeHundredCharacters)
{
    const QString ellipsis = QStringLiteral("…");
    struct Case {
        QString text;
        QString expected;
    };
    // Pairs on both sides of the limit: 300 characters stay whole, 301 are cut. In the emoji row,
    // 299 letters and a thumb with a skin tone make 300 characters in 303 UTF-16 units, so the cut
    // must fall after the whole emoji and drop only the "x".
    const Case cases[] = {
        {accented(300), accented(300)},
        {accented(301), accented(300) + ellipsis},
        {QString(300, QLatin1Char('a')), QString(300, QLatin1Char('a'))},
        {QString(301, QLatin1Char('a')), QString(300, QLatin1Char('a')) + ellipsis},
        {QString(299, QLatin1Char('a')) + QStringLiteral("👍🏽x"), QString(299, QLatin1Char('a')) + QStringLiteral("👍🏽") + ellipsis},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        // Names the row by its length in UTF-16 units, for example 602 for accented(301), as the
        // texts are too long to read in a failure message.
        SCOPED_TRACE(c.text.size());
        // The same text goes into "text", "from" and "to", because each of them is shortened by
        // its own call.
        JSONValue::Object object{{QStringLiteral("text"), c.text},
            {QStringLiteral("changes"), JSONValue::array({JSONValue::object({{"from", c.text}, {"to", c.text}})})}};
        const JSONValue entry = entries({JSONValue(object)}).at(0);
        EXPECT_EQ(entry[QStringLiteral("text")], JSONValue(c.expected));
        const JSONValue change = entry[QStringLiteral("changes")]->arrayValue()->at(0);
        EXPECT_EQ(change[QStringLiteral("from")], JSONValue(c.expected));
        EXPECT_EQ(change[QStringLiteral("to")], JSONValue(c.expected));
    }
}

TEST(MCPAnswersHistoryTest, TheLimitTakesTheFirstObjectsInTheirOrder)
{
    // activity() does not sort. "newest" counts as first only because it is passed first.
    const JSONValue::Array history{json(R"({"text": "newest"})"), json(R"({"text": "older"})")};
    EXPECT_EQ(MCPAnswers::activity(history, 0), json(R"({"activity": []})"));
    EXPECT_EQ(entries(history, 1).size(), 1u);
    EXPECT_EQ(entries(history, 1).at(0)[QStringLiteral("text")], JSONValue("newest"));
    // A limit beyond the history's size gives just the two objects there are.
    EXPECT_EQ(entries(history, 300).size(), 2u);
    EXPECT_EQ(entries({}, 5).size(), 0u);
}

} // namespace
} // namespace tf::testing
