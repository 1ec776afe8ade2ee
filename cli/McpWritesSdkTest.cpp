// The writing tools under the protocol's own SDK client: two to-dos added
// at once, the second dated by its title, then listed; a literal title
// keeps its words.

#include "testing/ToolRequired.h"
#include "testing/cli/NodePeer.h"
#include "testing/cli/WritesFixture.h"

#include <QDate>

namespace tf::cli::testing {
namespace {

using namespace server::testing;

using TfMcpSdkWrites = WritesFixture;

// Two steps down: the call's name picks one result out of what the script recorded, and the tool's
// answer is that result's structuredContent.
JSONValue structured(const JSONValue& seen, const char* call)
{
    return member(member(seen, call), "structuredContent");
}

TEST_F(TfMcpSdkWrites, AddTaskWithTitlesThenTasksShowsThemDated)
{
    const QString node = readyNode();
    if (node.isEmpty()) {
        TF_SKIP_WITHOUT_TOOL("Node.js");
    }
    const NodeRun r = runInScripts(node, {QStringLiteral("mcp-writes.mjs"), tfProgram(), home.path(), h.base(), QStringLiteral("Errands")}, 90000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only the last line of the output is read as JSON. Trimming first matters, since a closing
    // newline would otherwise leave an empty last piece. Output that can't be parsed becomes a
    // null value.
    const JSONValue out = JSONValue::tryParse(r.out.trimmed().split('\n').last()).value_or(JSONValue());
    const JSONValue seen = member(out, "seen");

    // ASSERT here and on the size, because the lines below index into the array.
    const JSONValue::Array* added = member(structured(seen, "added"), "added").arrayValue();
    ASSERT_TRUE(added) << seen.description().toStdString();
    ASSERT_EQ(added->size(), 2u);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    EXPECT_EQ(member(added->at(1), "title"), JSONValue("Call mom"));
    EXPECT_EQ(member(added->at(1), "due_date"), JSONValue(tomorrow));

    // Each to-do is flattened to title|date, and contains() compares whole entries, so "Buy
    // bread|" matches only a to-do without a date.
    QStringList listed;
    for (const JSONValue& t : *member(structured(seen, "tasks"), "tasks").arrayValue())
        listed << member(t, "title").stringValue().value_or(QString()) + QLatin1Char('|') + member(t, "due_date").stringValue().value_or(QString());
    EXPECT_TRUE(listed.contains(QStringLiteral("Buy bread|"))) << listed.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Call mom|") + tomorrow)) << listed.join(QLatin1Char(',')).toStdString();
    // The literal title keeps "tomorrow" as a word and gets no date.
    EXPECT_TRUE(listed.contains(QStringLiteral("Pay rent tomorrow|"))) << listed.join(QLatin1Char(',')).toStdString();
    const QString secondId = member(added->at(1), "id").stringValue().value_or(QString());
    // Read from the server rather than from the tool's answer, which shows that the dated to-do
    // was uploaded.
    EXPECT_EQ(member(taskOnServer(secondId), "due_date"), JSONValue(tomorrow));
}

} // namespace
} // namespace tf::cli::testing
