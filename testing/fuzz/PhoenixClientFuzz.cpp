// libFuzzer target: the channel client's handling of incoming text. One
// client is connected over a fake socket with a join and a push waiting for
// their replies; each input line is delivered as one server message, and an
// empty line lets 10 s pass (heartbeats, reply time-outs). Whatever arrives,
// the client must keep working: after a disconnect nothing waits any more.
#include "testing/net/FakeWebSocket.h"
#include "core/net/PhoenixClient.h"
#include "platform/async/TaskProbe.h"
#include "testing/fuzz/FuzzSupport.h"

using namespace std::chrono_literals;
using namespace tf;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FakeClock clock;
    auto connector = std::make_shared<FakeWebSocketConnector>();
    auto client = PhoenixClient::create(
        QUrl(QStringLiteral("ws://127.0.0.1:4780/socket/websocket?vsn=2.0.0")), connector, clock, 25s, 15s);
    int drops = 0;
    client->onDrop([&drops] { ++drops; });

    auto connecting = probe(client->connect());
    require(connecting->done() && !connecting->failed(), "the fake connection did not open");
    FakeWebSocketConnection& socket = connector->last();
    auto joined = probe(client->join(QStringLiteral("user:u1"), JSONValue(JSONValue::Object{})));
    auto pushed = probe(client->push(QStringLiteral("user:u1"), QStringLiteral("request"),
        JSONValue::object({{QStringLiteral("path"), QStringLiteral("/root")}})));

    for (const QByteArray& line : fuzz::bytes(data, size).split('\n')) {
        if (line.isEmpty())
            clock.advance(10s);
        else
            socket.deliver(QString::fromUtf8(line));
        if (!client->isConnected())
            break;
    }
    // A message that arrives after the fuzzed ones still gets through.
    if (client->isConnected()) {
        const std::size_t before = client->messages().size();
        socket.deliver(QStringLiteral(R"([null,null,"user:u1","change",{}])"));
        require(client->messages().size() == before + 1, "a message after the input was lost");
    }

    client->disconnect();
    require(joined->done() && pushed->done(), "a call still waits after the disconnect");
    require(drops <= 1, "the drop handler ran more than once");
    return 0;
}
