#include "server/http/HttpFront.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

namespace tf::server {

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
    }
}

bool isUpgrade(const QHttpServerRequest& request)
{
    return request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

} // namespace

HttpFront::HttpFront(Handler handler, UpgradeCheck acceptUpgrade, QObject* parent)
    : QAbstractHttpServer(parent), handler_(std::move(handler)), acceptUpgrade_(std::move(acceptUpgrade))
{
}

HttpRequest HttpFront::convert(const QHttpServerRequest& request)
{
    HttpRequest out;
    out.method = methodName(request.method());
    out.path = request.url().path(QUrl::FullyEncoded);
    out.query = request.query();
    out.body = request.body();
    out.authorization = request.value("authorization");
    out.contentType = request.value("content-type");
    out.remote = request.remoteAddress();
    return out;
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    HttpRequest converted = convert(request);
    if (isUpgrade(request))
        return acceptUpgrade_(converted);
    respond(request, socket, handler_(converted));
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    HttpResponse response;
    response.status = 404;
    response.body = R"({"error":"no_route"})";
    respond(request, socket, response);
}

void HttpFront::respond(const QHttpServerRequest& request, QTcpSocket* socket, const HttpResponse& response)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    responder.writeHeader("Content-Type", response.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    for (const auto& [name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeBody(response.body);
}

} // namespace tf::server
