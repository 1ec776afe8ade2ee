// Raw lines written to a tf mcp process (no sign-in needed): every kind of
// malformed input gets its error code and leaves tf answering; what is not
// a request gets no reply; the end of input ends tf with 0.

#include "testing/cli/McpSession.h"
#include "testing/cli/TfProcess.h"

#include <gtest/gtest.h>

namespace tf::cli::testing {
namespace {

// A tf process on an empty home, hence without a sign-in. The home is declared before tf, which is
// started with its path and must be gone before the directory is removed.
struct McpProcess {
    QTemporaryDir home;
    TfProcess tf{home.path(), {QStringLiteral("mcp"), QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")}};

    // Use this only for lines that get a reply, because it reads exactly one line back. Silence
    // and unparsable output become plain strings, so the caller's comparison fails with a readable
    // value.
    JSONValue ask(const QByteArray& line)
    {
        tf.write(line + '\n');
        const std::optional<QByteArray> reply = tf.nextLine();
        return reply ? JSONValue::tryParse(*reply).value_or(JSONValue("unreadable")) : JSONValue("no reply");
    }
    void initialize(const char* version)
    {
        const JSONValue reply = ask(QByteArray(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":")") + version +
            R"(","capabilities":{},"clientInfo":{"name":"raw","version":"1"}}})");
        EXPECT_EQ(member(member(reply, "result"), "protocolVersion"), JSONValue(version));
    }
};

TEST(McpEnvelope, MalformedLinesGetTheirCodesAndTfGoesOnAnswering)
{
    McpProcess p;
    // Before the handshake only ping is answered.
    EXPECT_EQ(member(member(p.ask(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"), "error"), "code"), JSONValue(-32600));
    EXPECT_EQ(member(p.ask(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"), "result"), JSONValue(JSONValue::Object{}));
    p.initialize("2025-06-18");

    struct Case {
        const char* name;
        QByteArray line;
        int code;
        JSONValue id;
    };
    // The last column is the id expected in the reply: the request's own where it could be read
    // and is valid, otherwise null. The deeply nested lines are well-formed JSON but are refused
    // as invalid requests with a null id, even the one that carries id 5 and the one that is a
    // notification.
    const std::vector<Case> cases = {
        {"not JSON", "{\"jsonrpc\":", -32700, JSONValue()},
        {"not UTF-8 JSON", "\xff\xfe", -32700, JSONValue()},
        {"no jsonrpc", R"({"id":5,"method":"ping"})", -32600, 5},
        {"jsonrpc 1.0", R"({"jsonrpc":"1.0","id":5,"method":"ping"})", -32600, 5},
        {"method a number", R"({"jsonrpc":"2.0","id":5,"method":7})", -32600, 5},
        {"id an object", R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})", -32600, JSONValue()},
        {"id a fraction", R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", -32600, JSONValue()},
        {"id null", R"({"jsonrpc":"2.0","id":null,"method":"ping"})", -32600, JSONValue()},
        {"a bare array member", R"("ping")", -32600, JSONValue()},
        {"a batch under 2025-06-18", R"([{"jsonrpc":"2.0","id":5,"method":"ping"}])", -32600, JSONValue()},
        {"unknown method", R"({"jsonrpc":"2.0","id":"m","method":"resources/list"})", -32601, "m"},
        {"a cursor tf never gave", R"({"jsonrpc":"2.0","id":5,"method":"tools/list","params":{"cursor":"x"}})", -32602, 5},
        {"params not an object", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":[1]})", -32602, 5},
        {"name not a string", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":3}})", -32602, 5},
        {"arguments not an object", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"lists","arguments":"x"}})", -32602, 5},
        {"unknown tool", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"rm_rf"}})", -32602, 5},
        {"an agent's tool for a person", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"work_queue"}})", -32602, 5},
        {"initialize twice", R"({"jsonrpc":"2.0","id":5,"method":"initialize","params":{}})", -32600, 5},
        {"arguments 50,000 arrays deep", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"lists","arguments":{"a":)" +
                QByteArray(50'000, '[') + QByteArray(50'000, ']') + "}}}",
            -32600, JSONValue()},
        {"a notification 50,000 objects deep", R"({"jsonrpc":"2.0","method":"x","params":)" +
                QByteArray(R"({"a":)").repeated(50'000) + "1" + QByteArray(50'000, '}') + "}",
            -32600, JSONValue()},
        {"a batch 50,000 arrays deep", QByteArray(50'000, '[') + QByteArray(50'000, ']'), -32600, JSONValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue reply = p.ask(c.line);
        EXPECT_EQ(member(reply, "jsonrpc"), JSONValue("2.0"));
        EXPECT_EQ(member(member(reply, "error"), "code"), JSONValue(c.code)) << reply.description().toStdString();
        EXPECT_FALSE(member(member(reply, "error"), "message").stringValue().value_or(QString()).isEmpty());
        EXPECT_EQ(member(reply, "id"), c.id);
        // The ping shows that tf survived the line and also that it replied just once: a second
        // reply would be read here in place of "after".
        EXPECT_EQ(member(p.ask(R"({"jsonrpc":"2.0","id":"after","method":"ping"})"), "id"), JSONValue("after"));
    }

    // Ids come back exactly as written, integers past 2^53 too.
    p.tf.write(R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})" "\n");
    EXPECT_EQ(p.tf.nextLine(), QByteArray(R"({"jsonrpc":"2.0","id":9007199254740993,"result":{}})"));
    // The first value is one past the largest unsigned 64-bit integer and the second one below the
    // smallest signed one, so no 64-bit type can hold them. Both the result and the error reply
    // must repeat the digits.
    for (const QByteArray& big : {QByteArray("18446744073709551616"), QByteArray("-9223372036854775809"),
             QByteArray("123456789012345678901234567890123456789")}) {
        p.tf.write(R"({"jsonrpc":"2.0","id":)" + big + R"(,"method":"ping"})" "\n");
        EXPECT_EQ(p.tf.nextLine(), R"({"jsonrpc":"2.0","id":)" + big + R"(,"result":{}})");
        p.tf.write(R"({"jsonrpc":"2.0","id":)" + big + R"(,"method":"nope"})" "\n");
        EXPECT_TRUE(p.tf.nextLine().value_or("").startsWith(R"({"jsonrpc":"2.0","id":)" + big + R"(,"error":)"));
    }
    p.tf.write(R"({"jsonrpc":"2.0","id":"ünï","method":"ping"})" "\n");
    // The id must come back as the same UTF-8 bytes, not as escape sequences.
    EXPECT_EQ(p.tf.nextLine(), QByteArray(R"({"jsonrpc":"2.0","id":"ünï","result":{}})"));

    // A line past 16 MiB is dropped whole; the next one is read.
    p.tf.write(R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")" + QByteArray(17 * 1024 * 1024, 'a') + "\"}}\n");
    EXPECT_EQ(member(member(JSONValue::parse(p.tf.nextLine().value_or("null")), "error"), "code"), JSONValue(-32600));
    EXPECT_EQ(member(p.ask(R"({"jsonrpc":"2.0","id":"after","method":"ping"})"), "id"), JSONValue("after"));

    // Notifications and the client's own replies are never answered.
    for (const char* quiet : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":42}})",
             R"({"jsonrpc":"2.0","method":"notifications/whatever"})", R"({"jsonrpc":"2.0","id":"s1","result":{}})"})
        p.tf.write(QByteArray(quiet) + '\n');
    // Had one of the four lines been answered, that reply would be read here before the one to
    // "last".
    EXPECT_EQ(member(p.ask(R"({"jsonrpc":"2.0","id":"last","method":"ping"})"), "id"), JSONValue("last"));

    // Not signed in: the tools are listed, and every call says what to do.
    const JSONValue listed = p.ask(R"({"jsonrpc":"2.0","id":6,"method":"tools/list"})");
    // The count is exact, so adding or removing a tool offered without a sign-in means changing it
    // here.
    EXPECT_EQ(member(member(listed, "result"), "tools").arrayValue()->size(), 34u);
    const JSONValue called = member(p.ask(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"lists"}})"), "result");
    // A missing sign-in is reported inside a normal result with isError, not as a JSON-RPC error
    // like the cases above.
    EXPECT_EQ(member(called, "isError"), JSONValue(true));
    EXPECT_EQ(member((*member(called, "content").arrayValue())[0], "text"), JSONValue("Not signed in: run tf login"));

    p.tf.closeInput();
    EXPECT_EQ(p.tf.waitForExit(), 0) << p.tf.err.toStdString();
    // Checked after the exit, when no more output can come, so a stray reply to an earlier line
    // would show up here.
    EXPECT_FALSE(p.tf.hasUnreadOutput()) << p.tf.out.toStdString();
}

TEST(McpEnvelope, BatchesOnlyUnderTheirVersionAndSigtermEndsCleanly)
{
    McpProcess p;
    p.initialize("2025-03-26");
    // Of the three members only the two with an id are answered, so the reply is one array of two
    // in request order: the ping's result, then the error for the unknown method.
    p.tf.write(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/x"},{"jsonrpc":"2.0","id":2,"method":"nope"}])" "\n");
    const JSONValue batch = JSONValue::parse(p.tf.nextLine().value_or("null"));
    ASSERT_TRUE(batch.isArray());
    ASSERT_EQ(batch.arrayValue()->size(), 2u);
    EXPECT_EQ(member((*batch.arrayValue())[0], "id"), JSONValue(1));
    EXPECT_EQ(member(member((*batch.arrayValue())[1], "error"), "code"), JSONValue(-32601));
    // An empty batch gets a single error object, not an array.
    EXPECT_EQ(member(member(p.ask("[]"), "error"), "code"), JSONValue(-32600));

    // The input is still open at this point, so it is the signal that has to bring about the exit
    // with 0.
    p.tf.terminate();
    EXPECT_EQ(p.tf.waitForExit(), 0) << p.tf.err.toStdString();
}

} // namespace
} // namespace tf::cli::testing
