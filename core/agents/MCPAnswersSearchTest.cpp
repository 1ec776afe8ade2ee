// What a search finds, and the arguments it refuses with their sentences.

#include "core/agents/MCPAnswers.h"

#include "core/agents/MCPError.h"
#include "testing/agents/MCPAccount.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

JSONValue::Object args(const char* text)
{
    return *JSONValue::parse(QByteArray(text)).objectValue();
}

QStringList idsOf(const std::vector<TaskRecord>& tasks)
{
    QStringList ids;
    for (const TaskRecord& t : tasks)
        ids << t.id;
    return ids;
}

using MCPAnswersSearchTest = MCPAccount;

TEST_F(MCPAnswersSearchTest, RefusalsSayWhatIsWrongInTheirOrder)
{
    const QString noFilter = QStringLiteral(
        "Give query, or at least one filter (list_id, status, starred, assigned_to, due_before, due_after, kind, tag).");
    struct Case {
        const char* arguments;
        QString message;
    };
    const Case cases[] = {
        {"{}", noFilter},
        {R"({"query": "   "})", noFilter},
        {R"({"query": 5, "status": null, "tag": null})", noFilter},
        {R"({"starred": "yes"})", "starred is true or false"},
        {R"({"assigned_to": ""})", "assigned_to is a user id, or \"me\""},
        {R"({"assigned_to": 7})", "assigned_to is a user id, or \"me\""},
        {R"({"due_before": "2026-13-01"})", "due_before must be a day (YYYY-MM-DD)"},
        {R"({"due_before": "2026-2-3"})", "due_before must be a day (YYYY-MM-DD)"},
        {R"({"due_after": 20261201})", "due_after must be a day (YYYY-MM-DD)"},
        {R"({"kind": 3})", "kind is todo, page, link or file"},
        {R"({"kind": "task"})", "kind is todo, page, link or file"},
        {R"({"tag": "two words"})", "tag is a hashtag, like #groceries"},
        {R"({"tag": ""})", "tag is a hashtag, like #groceries"},
        {R"({"tag": "#"})", "tag is a hashtag, like #groceries"},
        {R"({"tag": 5})", "tag is a hashtag, like #groceries"},
        {R"({"status": "done"})", "status is open, completed or all"},
        {R"({"status": true})", "status is open, completed or all"},
        {R"({"status": "done", "starred": "x"})", "starred is true or false"},
        {R"({"status": "done", "due_after": "x", "due_before": "y"})", "due_before must be a day (YYYY-MM-DD)"},
        {R"({"status": "done", "kind": "x", "assigned_to": ""})", "assigned_to is a user id, or \"me\""},
        {R"({"status": "done", "tag": "a b"})", "tag is a hashtag, like #groceries"},
        {R"({"status": "done", "tag": "groceries"})", "status is open, completed or all"},
    };
    const MCPAnswers made = answers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        try {
            made.search(args(c.arguments), std::nullopt);
            ADD_FAILURE() << "not refused";
        } catch (const MCPError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(MCPAnswersSearchTest, FiltersAloneWalkEveryVisibleItemOpenFirstThenByPosition)
{
    struct Case {
        const char* arguments;
        std::optional<QString> listID;
        QStringList found;
    };
    const Case cases[] = {
        {R"({"status": "all"})", std::nullopt,
            {"t-milk", "t-team", "t-plan", "t-pack", "t-note", "t-link", "t-odd", "t-done"}},
        {R"({"status": "completed"})", std::nullopt, {"t-done"}},
        {R"({"query": "   ", "starred": true})", std::nullopt, {"t-plan"}},
        {R"({"starred": false, "kind": "todo"})", std::nullopt, {"t-milk", "t-team", "t-pack", "t-odd"}},
        {R"({"assigned_to": "me"})", std::nullopt, {"t-team"}},
        {R"({"assigned_to": "u-bot"})", std::nullopt, {"t-plan"}},
        {R"({"due_before": "2026-12-05"})", std::nullopt, {"t-team", "t-pack"}},
        {R"({"due_before": "2026-12-05", "status": "all"})", std::nullopt, {"t-team", "t-pack", "t-done"}},
        {R"({"due_after": "2026-12-06"})", std::nullopt, {"t-milk", "t-plan"}},
        {R"({"due_after": "2026-12-06", "due_before": "2026-12-06"})", std::nullopt, {"t-plan"}},
        {R"({"due_after": null, "kind": "note"})", std::nullopt, {"t-note"}},
        {R"({"kind": "page"})", std::nullopt, {"t-note"}},
        {R"({"kind": "link"})", std::nullopt, {"t-link"}},
        {R"({"tag": "#Groceries"})", std::nullopt, {"t-milk", "t-note"}},
        {R"({"tag": " groceries "})", std::nullopt, {"t-milk", "t-note"}},
        {R"({"list_id": "l-trip"})", "l-trip", {"t-plan", "t-pack", "t-note", "t-link", "t-odd"}},
        {R"({"list_id": "Trip", "starred": true})", "l-trip", {"t-plan"}},
        // A list I cannot see gives nothing, whatever the caller found.
        {R"({"list_id": "l-hidden", "status": "all"})", "l-hidden", {}},
        {R"({"query": "milk"})", std::nullopt, {"t-milk"}},
        {R"({"query": "milk", "status": "completed"})", std::nullopt, {}},
        {R"({"query": "secretly", "status": "all"})", std::nullopt, {}},
        {R"({"query": "route", "assigned_to": "u-bot"})", std::nullopt, {"t-plan"}},
    };
    const MCPAnswers made = answers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(idsOf(made.search(args(c.arguments), c.listID)), c.found);
    }
}

TEST_F(MCPAnswersSearchTest, AtMostAHundredAreAnswered)
{
    std::vector<TaskRecord> many;
    for (int i = 0; i < 130; ++i)
        many.push_back(todo("", "l-solo", "Errand", "c"));
    for (int i = 0; i < 130; ++i)
        many[static_cast<std::size_t>(i)].id = QStringLiteral("t-e%1").arg(i, 3, 10, QLatin1Char('0'));
    putAll(many);
    const std::vector<TaskRecord> found = answers().search(args(R"({"status": "open"})"), std::nullopt);
    ASSERT_EQ(found.size(), 100u);
    EXPECT_EQ(found.front().id, "t-milk");
    EXPECT_EQ(found.back().id, "t-e092");
    EXPECT_EQ(answers().search(args(R"({"query": "errand"})"), std::nullopt).size(), 100u);
}

} // namespace
} // namespace tf::testing
