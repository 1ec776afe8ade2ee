// The tool catalogue as clients receive it, and the bounding of numeric
// arguments.

#include "core/agents/MCPTools.h"

#include "testing/agents/CatalogueGolden.h"
#include "testing/agents/JSONTesting.h"
#include "testing/agents/MCPCatalogueTestAccess.h"

#include <gtest/gtest.h>

#include <QStringList>


namespace tf::testing {
namespace {

// Reads the expected catalogue, one JSON document to a line. Empty lines are skipped so that a
// newline at the end does not count as another tool.
std::vector<JSONValue> goldenDefinitions()
{
    std::vector<JSONValue> out;
    for (const QByteArray& line : QByteArray(agentCatalogue).split('\n')) {
        if (!line.isEmpty())
            out.push_back(JSONValue::parse(line));
    }
    return out;
}

QStringList namesOf(const std::vector<MCPTools::Tool>& tools)
{
    QStringList names;
    for (const MCPTools::Tool& tool : tools)
        names << tool.name;
    return names;
}

// Finds a tool by name and returns a reference into the given vector, so the vector has to outlive
// the result; do not pass it a temporary and keep the reference. An unknown name throws, which
// fails the test with that name as the message.
const MCPTools::Tool& named(const std::vector<MCPTools::Tool>& tools, const char* name)
{
    for (const MCPTools::Tool& tool : tools) {
        if (tool.name == QLatin1String(name))
            return tool;
    }
    throw std::runtime_error(name);
}

// Follows the keys downward, one object per step. A missing key turns into a null value and the
// walk goes on from there, so a wrong path shows up as a failed comparison. The result is a copy,
// which makes it fine to pass a temporary definition().
JSONValue at(const JSONValue& value, std::initializer_list<const char*> path)
{
    JSONValue v = value;
    for (const char* key : path)
        v = v[QString::fromLatin1(key)].value_or(JSONValue());
    return v;
}

TEST(MCPToolsTest, AnAgentIsOfferedTheWholeCatalogueExactlyAsWritten)
{
    const std::vector<MCPTools::Tool> tools = MCPTools::offered(true);
    const std::vector<JSONValue> golden = goldenDefinitions();
    // Both sizes are asserted before the loop, since it uses one index for the two vectors.
    ASSERT_EQ(tools.size(), 36u);
    ASSERT_EQ(golden.size(), 36u);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(tools[i].name.toStdString());
        // The golden line has been parsed and is serialized again, so both sides come from the
        // same writer and spacing in the golden text does not matter. Comparing text lets a
        // failure print the two definitions.
        EXPECT_EQ(tools[i].definition().serialize().toStdString(), golden[i].serialize().toStdString());
    }
}

TEST(MCPToolsTest, APersonIsOfferedTheSameOrderWithoutTheAgentTools)
{
    QStringList agent = namesOf(MCPTools::offered(true));
    const QStringList person = namesOf(MCPTools::offered(false));
    // Taking the two names out of the agent's list must give exactly the person's list, order
    // included. The size check below adds what this cannot show: removeAll() is silent about a
    // name that is not there, and then more than 34 would remain.
    agent.removeAll(QStringLiteral("work_queue"));
    agent.removeAll(QStringLiteral("claim"));
    EXPECT_EQ(person, agent);
    ASSERT_EQ(person.size(), 34);
    const auto update = person.indexOf(QStringLiteral("update_task"));
    EXPECT_EQ(person.at(update + 1), QStringLiteral("add_link"));
}

TEST(MCPToolsTest, ExactlyTheReadingToolsAreHintedReadOnly)
{
    QStringList readOnly;
    for (const MCPTools::Tool& tool : MCPTools::all()) {
        const JSONValue hint = at(tool.definition(), {"annotations", "readOnlyHint"});
        // Asserted, not expected, because the next line dereferences the optional. The hint is
        // read from the definition and not from the field, so the annotation a client receives is
        // what gets tested.
        ASSERT_TRUE(hint.boolValue()) << tool.name.toStdString();
        if (*hint.boolValue())
            readOnly << tool.name;
    }
    // The comparison covers order as well as membership: a reading tool moved within the catalogue
    // has to be moved here too.
    EXPECT_EQ(readOnly, QStringList({"lists", "list", "tasks", "task", "file", "search", "tags", "activity",
                            "invitations", "work_queue"}));
}

TEST(MCPToolsTest, SchemaCorners)
{
    const auto& tools = MCPTools::all();
    const JSONValue lists = named(tools, "lists").definition();
    // A tool without parameters still carries an empty object and an empty array; leaving the keys
    // out would make at() return null and fail here.
    EXPECT_EQ(at(lists, {"inputSchema", "properties"}), JSONValue(JSONValue::Object{}));
    EXPECT_EQ(at(lists, {"inputSchema", "required"}), JSONValue(JSONValue::Array{}));
    EXPECT_EQ(at(lists, {"inputSchema", "type"}), JSONValue("object"));
    // Guards against additional top-level keys: name, description, inputSchema and annotations
    // make four.
    EXPECT_EQ(lists.objectValue()->size(), 4u);

    const JSONValue attach = named(tools, "attach_file").definition();
    EXPECT_EQ(at(attach, {"inputSchema", "properties"}).objectValue()->size(), 6u);
    EXPECT_EQ(at(attach, {"inputSchema", "required"}), JSONValue(JSONValue::Array{}));
    // An ordinary parameter, not the shared to-do one.
    EXPECT_EQ(at(attach, {"inputSchema", "properties", "task"}),
        MCPTools::property(QStringLiteral("To-do id, link or title."), QStringLiteral("string")));

    const JSONValue status = at(named(tools, "search").definition(), {"inputSchema", "properties", "status"});
    // property() writes two keys, "type" and "description", so a size of three leaves room for
    // just the enum checked next.
    EXPECT_EQ(status.objectValue()->size(), 3u);
    EXPECT_EQ(at(status, {"enum"}), JSONValue::array({"open", "completed", "all"}));
    EXPECT_EQ(at(named(tools, "search").definition(), {"inputSchema", "required"}), JSONValue(JSONValue::Array{}));

    const JSONValue titles = at(named(tools, "add_task").definition(), {"inputSchema", "properties", "titles"});
    EXPECT_EQ(at(titles, {"type"}), JSONValue("array"));
    EXPECT_EQ(at(titles, {"items"}), JSONValue::object({{"type", "string"}}));

    EXPECT_EQ(named(tools, "add_item").required, QStringList({"list", "kind", "title"}));
    EXPECT_EQ(named(tools, "invite").required, QStringList({"email"}));
}

TEST(MCPToolsTest, SharedParametersAreUsedOnlyWhereTheCatalogueSaysSo)
{
    const auto& tools = MCPTools::all();
    EXPECT_EQ(named(tools, "task").properties.at("task"), MCPTools::taskParameter());
    EXPECT_EQ(named(tools, "add_task").properties.at("list"), MCPTools::listParameter());
    EXPECT_EQ(named(tools, "activity").properties.at("list"), MCPTools::listParameter());
    // These five tools word their list parameter more briefly than the shared one. Replacing it
    // with listParameter() would change the text clients receive, and this comparison would fail.
    const JSONValue plainList = MCPTools::property(QStringLiteral("List id or title."), QStringLiteral("string"));
    for (const char* name : {"update_list", "delete_list", "invite", "remove_member", "set_role"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(named(tools, name).properties.at("list"), plainList);
    }
}

// Checks the standard texts first, then writes the catalogue again from other limits and looks for
// those in the same sentences. A number typed straight into a description would pass the first
// half and fail the second.
TEST(MCPToolsTest, DescriptionsFollowTheirConstants)
{
    const auto& standard = MCPTools::all();
    EXPECT_TRUE(named(standard, "task").description.contains("comments (the latest 100,"));
    EXPECT_TRUE(named(standard, "search").description.contains("At most 100 results"));

    // The seven replacement values all differ from one another, so a description that used the
    // wrong limit, say maxPage where page belongs, would show the wrong number.
    testing::MCPCatalogueTestAccess::Numbers changed;
    changed.page = 20;
    changed.maxPage = 40;
    changed.comments = 7;
    changed.activity = 3;
    changed.maxActivity = 9;
    changed.searchLimit = 12;
    changed.embedMegabytes = 4;
    const auto tools = testing::MCPCatalogueTestAccess::written(changed);
    EXPECT_TRUE(named(tools, "task").description.contains("comments (the latest 7, oldest first"));
    EXPECT_TRUE(named(tools, "search").description.contains("At most 12 results"));
    EXPECT_TRUE(named(tools, "file").description.contains("any other file up to 4 MB embedded"));
    EXPECT_EQ(at(named(tools, "tasks").properties.at("limit"), {"description"}),
        JSONValue("At most this many (default 20, at most 40)."));
    EXPECT_EQ(at(named(tools, "activity").properties.at("limit"), {"description"}),
        JSONValue("At most this many entries (default 3, at most 9)."));
}

// Runs clamp() over a table of inputs. The rows fall into three groups: values that cannot be read
// and take the fallback, values that are read and then moved into range, and fallbacks that are
// themselves out of range.
TEST(MCPToolsTest, ClampReadsEveryKindOfValue)
{
    // Finite, but far past 64 bits, so it counts as unreadable: the row below expects the fallback
    // 50, where 99999 is readable and expects the maximum 300.
    const double huge = 1e300;
    struct Case {
        const char* what;
        std::optional<JSONValue> value;
        std::int64_t fallback;
        std::int64_t maximum;
        std::int64_t expected;
    };
    // Text and number differ on fractions: "2.5" is refused and gives 500, while the number 2.9 is
    // cut to 2. "-3" is a readable whole number, so it is raised to 1 and does not fall back to
    // 500.
    const Case cases[] = {
        {"absent", std::nullopt, 500, 2000, 500},
        {"null", JSONValue(), 500, 2000, 500},
        {"true", JSONValue(true), 500, 2000, 500},
        {"array", JSONValue::array({5}), 500, 2000, 500},
        {"object", JSONValue::object({{"n", 5}}), 500, 2000, 500},
        {"decimal text", JSONValue("25"), 500, 2000, 25},
        {"signed text", JSONValue("+25"), 500, 2000, 25},
        {"negative text", JSONValue("-3"), 500, 2000, 1},
        {"letters", JSONValue("abc"), 500, 2000, 500},
        {"empty text", JSONValue(""), 500, 2000, 500},
        {"blank inside", JSONValue(" 25"), 500, 2000, 500},
        {"fraction text", JSONValue("2.5"), 500, 2000, 500},
        {"double sign", JSONValue("+-5"), 500, 2000, 500},
        {"past 64 bits", JSONValue("99999999999999999999"), 500, 2000, 500},
        {"zero", JSONValue(0), 500, 2000, 1},
        {"negative", JSONValue(-7), 500, 2000, 1},
        {"fraction cut", JSONValue(2.9), 500, 2000, 2},
        {"negative fraction", JSONValue(-2.9), 500, 2000, 1},
        {"over the maximum", JSONValue(99999), 50, 300, 300},
        {"text over the maximum", JSONValue("301"), 50, 300, 300},
        {"huge number", JSONValue(huge), 50, 300, 50},
        {"default of zero", std::nullopt, 0, 300, 1},
        {"default over the maximum", JSONValue(), 900, 300, 300},
    };
    for (const Case& c : cases) {
        // Every row fails at the same source line, so the trace is what tells which case it was.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MCPTools::clamp(c.value, c.fallback, c.maximum), c.expected);
    }
}

} // namespace
} // namespace tf::testing
