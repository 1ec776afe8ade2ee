// libFuzzer target: the server's request handling, in process, through its
// HTTP front. An input is a request in text form:
//     METHOD /path?query
//     Header: value
//     ...
//     (empty line)
//     body
// with "$TOKEN", "$USER", "$LIST" and "$INBOX" standing for the signed-in
// account's values (testing/server/FuzzServer.h). Every request must be
// answered, and a JSON answer must be JSON.
#include "testing/server/FuzzServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

using namespace tf::server::testing;
using tf::JSONValue;
using tf::fuzz::require;

struct Request {
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Headers that frame the request on the wire belong to the HTTP client.
bool framing(const QByteArray& name)
{
    static const QList<QByteArray> names{"host", "content-length", "transfer-encoding", "connection", "expect",
        "upgrade", "keep-alive", "te", "trailer"};
    return names.contains(name.trimmed().toLower());
}

std::optional<Request> readRequest(const QByteArray& input)
{
    Request request;
    qsizetype at = input.indexOf('\n');
    const QByteArray first = input.left(at < 0 ? input.size() : at).trimmed();
    const qsizetype space = first.indexOf(' ');
    if (space <= 0)
        return std::nullopt;
    request.method = first.left(space);
    request.target = first.mid(space + 1).trimmed();
    while (at >= 0) {
        const qsizetype next = input.indexOf('\n', at + 1);
        const QByteArray line = input.mid(at + 1, next < 0 ? -1 : next - at - 1);
        at = next;
        if (line.trimmed().isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && !framing(line.left(colon)))
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (at >= 0)
        request.body = input.mid(at + 1);
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzServer& server = FuzzServer::instance();
    const auto request = readRequest(server.expand(tf::fuzz::bytes(data, size)));
    if (!request)
        return 0;
    const QUrl url(server.harness().base() + QString::fromUtf8(request->target));
    if (!url.isValid() || url.host() != QLatin1String("127.0.0.1"))
        return 0;

    static QNetworkAccessManager network;
    QNetworkRequest http(url);
    for (const auto& [name, value] : request->headers)
        http.setRawHeader(name, value);
    QNetworkReply* reply = network.sendCustomRequest(http, request->method, request->body);
    const bool answered = spinUntil([reply] { return reply->isFinished(); }, 8000);
    require(answered, "the server gave no answer within 8 s");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    delete reply;
    // A request the HTTP client would not send at all has no status.
    if (status != 0 && type.startsWith("application/json") && !body.isEmpty())
        require(JSONValue::tryParse(body).has_value(), "a JSON answer is not JSON");
    server.harness().logLines.clear();
    return 0;
}
