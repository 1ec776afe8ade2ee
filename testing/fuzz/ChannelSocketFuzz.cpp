// libFuzzer target: channel frames on the server side, in process. The
// signed-in account's socket (joined to its user topic) sends each input
// line as one text message, then a heartbeat, whose reply must come: the
// socket is still served, whatever came before. "$TOKEN", "$USER", "$LIST"
// and "$INBOX" stand for the account's values (testing/server/FuzzServer.h).
#include "testing/server/FuzzServer.h"

#include <memory>

namespace {

using namespace tf::server::testing;
using tf::JSONValue;
using tf::fuzz::require;

std::unique_ptr<TestSocket>& socket()
{
    static std::unique_ptr<TestSocket> open;
    return open;
}

TestSocket& connected(FuzzServer& server)
{
    auto& s = socket();
    if (!s || !s->isOpen()) {
        s.reset();
        s = std::make_unique<TestSocket>(TestSocket::url(server.harness().base(), server.client().token));
        require(s->isOpen(), "the channel socket did not open");
        s->join(QStringLiteral("user:") + server.client().userId);
    }
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzServer& server = FuzzServer::instance();
    TestSocket& s = connected(server);
    for (const QByteArray& line : server.expand(tf::fuzz::bytes(data, size)).split('\n')) {
        if (!line.isEmpty())
            s.sendText(QString::fromUtf8(line));
    }
    const JSONValue reply = s.call(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue(JSONValue::Object{}));
    // The server may close a socket that misbehaves; it must not leave one hanging.
    require(!reply.isNull() || s.closed, "an open socket got no heartbeat reply");
    s.received.clear();
    server.harness().logLines.clear();
    return 0;
}
