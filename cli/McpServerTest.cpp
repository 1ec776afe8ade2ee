// The MCP envelope in-process over a scripted tool caller whose calls can
// be held: what is answered while a call waits, order, cancellation,
// batches, the handshake and the end of input.

#include "cli/McpServer.h"

#include "platform/async/OneShot.h"

#include <gtest/gtest.h>

#include <map>

namespace tf::cli {
namespace {

// Calls of "lists" wait until released; "tags" answers at once; "search"
// throws something unexpected; any other tool is refused.
class ScriptedTools final : public ToolCaller {
public:
    std::vector<MCPTools::Tool> offered() const override { return MCPTools::offered(false); }
    // Notes each start under the call's "n" argument, or the tool's name without one, so that
    // tests can check which calls began and in what order.
    QCoro::Task<JSONValue> call(QString name, JSONValue::Object arguments, QString) override
    {
        started.push_back(arguments[QStringLiteral("n")].stringValue().value_or(name));
        if (name == QLatin1String("lists")) {
            held.emplace_back();
            // A copy, not a reference: another held call can make the vector move its elements
            // while this one waits. The copy still wakes when the test resolves the element in
            // held.
            OneShot<JSONValue> release = held.back();
            const JSONValue answer = co_await release;
            co_return answer;
        }
        // Not an InvalidToolCall, so the server has to report it as an internal error.
        if (name == QLatin1String("search"))
            throw std::runtime_error("boom");
        if (name != QLatin1String("tags"))
            throw InvalidToolCall(QStringLiteral("no such tool"));
        co_return JSONValue::object({{"content", JSONValue::Array{}}, {"isError", false}});
    }

    std::vector<QString> started;
    std::vector<OneShot<JSONValue>> held;
};

// A server over scripted tools with everything it writes collected in written. tools and written
// are declared before server because it uses both, and members are destroyed in reverse order.
struct Envelope {
    ScriptedTools tools;
    std::vector<QByteArray> written;
    McpServer server{tools, [this](const QByteArray& line) { written.push_back(line.trimmed()); }};
    bool finished = false;

    Envelope()
    {
        QObject::connect(&server, &McpServer::finished, [this] { finished = true; });
    }
    void send(const char* line) { server.handleLine(QByteArray(line)); }
    // Does the handshake and clears its reply away, so tests count lines from zero. Pass
    // "2025-03-26" for a test that sends batches.
    void initialize(const char* version = "2025-06-18")
    {
        server.handleLine(QByteArrayLiteral(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":")") +
            version + QByteArrayLiteral(R"("}})"));
        written.clear();
    }
    static QByteArray call(int id, const char* tool, const char* n)
    {
        return QStringLiteral(R"({"jsonrpc":"2.0","id":%1,"method":"tools/call","params":{"name":"%2","arguments":{"n":"%3"}}})")
            .arg(id).arg(QLatin1String(tool), QLatin1String(n)).toUtf8();
    }
    // Resumes the waiting call before it returns, with no event loop, so a test can check written
    // on the next line. The index counts the "lists" calls in the order they started.
    void release(std::size_t i) { tools.held.at(i).resolve(JSONValue::object({{"content", JSONValue::Array{}}, {"isError", false}})); }
    // The ids of the written replies in order, as JSON text: a string id keeps its quotes, a
    // number has none.
    std::vector<QString> ids() const
    {
        std::vector<QString> out;
        for (const QByteArray& line : written)
            out.push_back(JSONValue::parse(line)[QStringLiteral("id")].value_or(JSONValue()).description());
        return out;
    }
};

TEST(McpServer, PingAndCancellationsAreAnsweredWhileACallWaitsAndCallsKeepTheirOrder)
{
    Envelope e;
    e.initialize();
    e.server.handleLine(Envelope::call(1, "lists", "first"));
    e.server.handleLine(Envelope::call(2, "tags", "second"));
    e.server.handleLine(Envelope::call(3, "tags", "third"));
    e.send(R"({"jsonrpc":"2.0","id":"p","method":"ping"})");
    // Only the ping is answered: the first call is held and the other two are queued behind it.
    EXPECT_EQ(e.ids(), std::vector<QString>{QStringLiteral("\"p\"")});
    EXPECT_EQ(e.tools.started, std::vector<QString>{QStringLiteral("first")});

    // The queued third is dropped before it starts; the running first
    // finishes on the server's side but is not answered.
    e.send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":3}})");
    e.send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1,"reason":"user"}})");
    // Still just the ping's reply, as a cancellation is a notification and gets none.
    EXPECT_EQ(e.written.size(), 1u);
    e.release(0);
    // Releasing the first call lets the second start and answer within the same step; the third
    // was taken out of the queue.
    EXPECT_EQ(e.tools.started, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(e.ids(), (std::vector<QString>{QStringLiteral("\"p\""), QStringLiteral("2")}));
}

TEST(McpServer, EndOfInputLetsTheWaitingCallAnswerFirst)
{
    Envelope e;
    e.initialize();
    e.server.handleLine(Envelope::call(7, "lists", "only"));
    e.server.endOfInput();
    // The held call keeps the server from finishing, though no more input comes.
    EXPECT_FALSE(e.finished);
    e.release(0);
    EXPECT_TRUE(e.finished);
    EXPECT_EQ(e.ids(), std::vector<QString>{QStringLiteral("7")});

    // With no call waiting, finished comes from within endOfInput itself.
    Envelope idle;
    idle.initialize();
    idle.server.endOfInput();
    EXPECT_TRUE(idle.finished);
}

TEST(McpServer, ABatchAnswersOnceWithEveryReplyInItsOrder)
{
    Envelope e;
    e.initialize("2025-03-26");
    // Four messages: a held call, a notification, a ping and an unknown method.
    e.server.handleLine(QByteArray("[") + Envelope::call(1, "lists", "a") + R"(,{"jsonrpc":"2.0","method":"notifications/initialized"},)" +
        R"({"jsonrpc":"2.0","id":2,"method":"ping"},{"jsonrpc":"2.0","id":3,"method":"nope"}])");
    // The ping and the unknown method have their replies already, but these wait in the batch for
    // the held call.
    EXPECT_TRUE(e.written.empty());
    e.release(0);
    ASSERT_EQ(e.written.size(), 1u);
    const JSONValue batch = JSONValue::parse(e.written[0]);
    ASSERT_TRUE(batch.isArray());
    // Three replies to four messages, as the notification leaves no gap. The held call comes first
    // although it was answered last, because replies follow the order of the messages.
    ASSERT_EQ(batch.arrayValue()->size(), 3u);
    EXPECT_EQ((*batch.arrayValue())[0][QStringLiteral("id")], JSONValue(1));
    EXPECT_EQ((*batch.arrayValue())[1][QStringLiteral("result")], JSONValue(JSONValue::Object{}));
    EXPECT_EQ((*batch.arrayValue())[2][QStringLiteral("error")].value()[QStringLiteral("code")], JSONValue(-32601));

    // Only notifications: nothing at all.
    e.written.clear();
    e.send(R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])");
    EXPECT_TRUE(e.written.empty());
}

// A known version is echoed. An unknown one, one that is no string and a missing one all get the
// newest instead of an error.
TEST(McpServer, TheHandshakeNamesTheVersionBothSpeak)
{
    struct Case {
        const char* params;
        const char* answered;
    };
    for (const Case& c : {Case{R"({"protocolVersion":"2024-11-05"})", "2024-11-05"}, Case{R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
             Case{R"({"protocolVersion":"1999-01-01"})", "2025-06-18"}, Case{R"({"protocolVersion":7})", "2025-06-18"},
             Case{"{}", "2025-06-18"}}) {
        Envelope e;
        e.server.handleLine(QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)") + c.params + "}");
        ASSERT_EQ(e.written.size(), 1u) << c.params;
        const JSONValue result = JSONValue::parse(e.written[0])[QStringLiteral("result")].value_or(JSONValue());
        EXPECT_EQ(result[QStringLiteral("protocolVersion")], JSONValue(c.answered)) << c.params;
        EXPECT_EQ(result[QStringLiteral("capabilities")],
            JSONValue::object({{"tools", JSONValue::object({{"listChanged", false}})}}));
        EXPECT_EQ(result[QStringLiteral("serverInfo")].value()[QStringLiteral("name")], JSONValue("tf"));
        // The handshake happens once: a second initialize is an invalid request, even with good
        // params.
        e.send(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{}})");
        EXPECT_EQ(JSONValue::parse(e.written.back())[QStringLiteral("error")].value()[QStringLiteral("code")], JSONValue(-32600));
    }
}

// Neither tool waits, so both replies are written by the time handleLine returns, in the order of
// the calls. The second also shows that a failed call does not stop the queue.
TEST(McpServer, RefusedAndFailingCallsGetTheirCodes)
{
    Envelope e;
    e.initialize();
    e.server.handleLine(Envelope::call(1, "search", "x"));
    e.server.handleLine(Envelope::call(2, "add_task", "x"));
    ASSERT_EQ(e.written.size(), 2u);
    const JSONValue failed = JSONValue::parse(e.written[0])[QStringLiteral("error")].value();
    // The runtime_error thrown by "search" becomes an internal error, and its message must have
    // some words.
    EXPECT_EQ(failed[QStringLiteral("code")], JSONValue(-32603));
    EXPECT_FALSE(failed[QStringLiteral("message")].value().stringValue()->isEmpty());
    // "add_task" is unknown to the scripted tools; their InvalidToolCall comes back as invalid
    // params.
    EXPECT_EQ(JSONValue::parse(e.written[1])[QStringLiteral("error")].value()[QStringLiteral("code")], JSONValue(-32602));
}

} // namespace
} // namespace tf::cli
