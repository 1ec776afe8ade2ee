#include "server/handlers/FileRoutes.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/ApiFailure.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Secrets.h"
#include "server/log/ServerLog.h"
#include "server/records/FileBlobs.h"
#include "server/records/PushRules.h"
#include "server/records/RecordFlow.h"
#include "server/store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tf::server::FileRoutes {

namespace {

const QString kUpload = QStringLiteral("upload");
const QString kDownload = QStringLiteral("download");
constexpr qint64 capabilityLifeMs = 60 * 60 * 1000;

const RecordKind& fileKind()
{
    return *RecordKinds::byType(QStringLiteral("file"));
}

void ensureTable(sql::Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS file_capabilities (hash TEXT PRIMARY KEY NOT NULL,"
                             " purpose TEXT NOT NULL, file_id TEXT NOT NULL, expires_at INTEGER NOT NULL)"));
}

// A fresh capability URL for the file, valid an hour; only its hash is kept.
QString issue(ApiCall& call, const QString& purpose, const QString& fileId)
{
    ensureTable(call.h);
    const QString secret = Secrets::newToken();
    call.h.execute(QStringLiteral("INSERT INTO file_capabilities (hash, purpose, file_id, expires_at) VALUES (?, ?, ?, ?)"),
        {Secrets::hash(secret.toUtf8()), purpose, fileId,
            static_cast<long long>(call.now.toMSecsSinceEpoch() + capabilityLifeMs)});
    const QString root = purpose == kUpload ? QStringLiteral("/uploads/") : QStringLiteral("/downloads/");
    return call.server.options.effectivePublicUrl() + root + secret;
}

std::optional<StoredRow> redeem(sql::Handle& h, const QString& purpose, const QString& secret, const QDateTime& now)
{
    ensureTable(h);
    auto row = h.queryOne(QStringLiteral("SELECT file_id, expires_at FROM file_capabilities WHERE hash = ? AND purpose = ?"),
        {Secrets::hash(secret.toUtf8()), purpose});
    if (!row || row->integer(QStringLiteral("expires_at")) <= now.toMSecsSinceEpoch())
        return std::nullopt;
    return RecordStore(h).fetch(fileKind(), row->text(QStringLiteral("file_id")));
}

JSONValue announce(ApiCall& call, PushRules& rules, const TopicCloser& close)
{
    JSONValue reply = RecordFlow::create(call, fileKind(), rules, close);
    JSONValue::Object out = *reply.objectValue();
    const JSONValue& object = out[QStringLiteral("object")];
    if (object.find(QStringLiteral("state")) && *object.find(QStringLiteral("state")) == JSONValue("pending"))
        out[QStringLiteral("upload_url")] = issue(call, kUpload, object.find(QStringLiteral("id"))->stringValue().value_or(QString()));
    return JSONValue(std::move(out));
}

JSONValue remove(ApiCall& call, PushRules& rules, const TopicCloser& close)
{
    JSONValue reply = RecordFlow::remove(call, fileKind(), rules, close);
    FileBlobs::remove(call.server.options.dataDir, call.arg(0));
    return reply;
}

JSONValue download(ApiCall& call)
{
    RecordPush push(call, fileKind());
    const StoredRow file = push.visible(fileKind(), call.arg(0));
    if (!FileBlobs::isComplete(call.server.options.dataDir, file))
        throw ApiFailure::error(404, QStringLiteral("not_uploaded"), QStringLiteral("The file isn't uploaded yet"));
    return JSONValue::object({{QStringLiteral("url"), issue(call, kDownload, file.id)}});
}

HttpResponse status(int code, const JSONValue& body)
{
    HttpResponse r;
    r.status = code;
    r.body = body.serialize();
    return r;
}

HttpResponse notFound()
{
    return status(404, ApiFailure::notFound().body());
}

HttpResponse upload(ServerContext& context, const QString& secret, const HttpRequest& request)
{
    const QDateTime now = context.clock.now();
    auto file = context.db.write([&](sql::Handle& h) { return redeem(h, kUpload, secret, now); });
    if (!file)
        return notFound();
    if (request.body.size() != file->value(QStringLiteral("byte_size")).intValue().value_or(-1))
        return status(422, ApiFailure::error(422, QStringLiteral("wrong_size"), QStringLiteral("The upload has the wrong size")).body());
    const QString target = FileBlobs::path(context.options.dataDir, file->id);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(request.body) != request.body.size() || !out.commit())
        return status(500, ApiFailure::error(500, QStringLiteral("server_error"), QStringLiteral("The server had a problem")).body());
    return status(200, JSONValue::Object{});
}

// A name safe in a header: no quotes, back slashes, control characters or
// folder parts.
QByteArray attachmentName(const QString& name)
{
    QString safe;
    for (QChar c : name.section(QLatin1Char('/'), -1)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("file");
    QByteArray ascii;
    for (QChar c : safe)
        ascii += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '_';
    return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(safe);
}

HttpResponse downloadBytes(ServerContext& context, const QString& secret)
{
    const QDateTime now = context.clock.now();
    auto file = context.db.write([&](sql::Handle& h) { return redeem(h, kDownload, secret, now); });
    if (!file)
        return notFound();
    QFile blob(FileBlobs::path(context.options.dataDir, file->id));
    if (!blob.open(QIODevice::ReadOnly))
        return notFound();
    HttpResponse r;
    r.body = blob.readAll();
    r.contentType = file->text(QStringLiteral("content_type")).toUtf8();
    r.headers.append({"Content-Disposition", attachmentName(file->text(QStringLiteral("name")))});
    return r;
}

} // namespace

void add(Router& v1, TopicCloser close)
{
    std::shared_ptr<PushRules> rules = PushRules::forKind(fileKind().type);
    v1.post(QStringLiteral("/files"), [rules, close](ApiCall& call) { return announce(call, *rules, close); });
    v1.del(QStringLiteral("/files/{id}"), [rules, close](ApiCall& call) { return remove(call, *rules, close); });
    v1.get(QStringLiteral("/files/{id}/download"), {}, download);
}

std::optional<HttpResponse> transfer(ServerContext& context, const HttpRequest& request)
{
    auto segments = Router::segments(request.path);
    if (!segments || segments->size() != 2 || segments->at(1).isEmpty())
        return std::nullopt;
    std::optional<HttpResponse> response;
    if (request.method == QLatin1String("PUT") && segments->at(0) == QLatin1String("uploads"))
        response = upload(context, segments->at(1), request);
    else if (request.method == QLatin1String("GET") && segments->at(0) == QLatin1String("downloads"))
        response = downloadBytes(context, segments->at(1));
    if (response)
        context.log.request(request.method, request.target(), response->status);
    return response;
}

} // namespace tf::server::FileRoutes
