/*
 * Serves attachments in two halves: JSON routes under the v1 router to announce, delete and ask
 * for a download address, and raw byte transfers at the server root through begin. The halves meet
 * in the file_capabilities table. issue stores the hash of a new secret with its purpose, file and
 * expiry, and redeem turns the secret in a URL back into the file's row. An upload address is
 * given out while a file is pending, a download address once its bytes are complete.
 */
#include "server/handlers/FileRoutes.h"

#include "server/handlers/UploadBody.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Secrets.h"
#include "server/handlers/UploadBody.h"
#include "server/log/ServerLog.h"
#include "server/records/FileBlobs.h"
#include "server/records/PushRules.h"
#include "server/records/RecordFlow.h"
#include "server/request/ApiFailure.h"
#include "server/store/RecordStore.h"

#include <QDir>
#include <QFile>

namespace tf::server::FileRoutes {

namespace {

// The purpose is stored with each capability and matched again when it is redeemed, so an upload
// address can't be used to download, nor the other way round.
const QString kUpload = QStringLiteral("upload");
const QString kDownload = QStringLiteral("download");
// In milliseconds, the unit of expires_at: 3,600,000.
constexpr qint64 capabilityLifeMs = 60 * 60 * 1000;

// The lookup is dereferenced unchecked, so "file" has to stay a registered record kind.
const RecordKind& fileKind()
{
    return *RecordKinds::byType(QStringLiteral("file"));
}

// Runs before each insert and each lookup, so either may come first on a new database.
void ensureTable(sql::Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS file_capabilities (hash TEXT PRIMARY KEY NOT NULL,"
                             " purpose TEXT NOT NULL, file_id TEXT NOT NULL, expires_at INTEGER NOT NULL)"));
}

// A fresh capability URL for the file, valid an hour; only its hash is kept.
QString issue(ApiCall& call, const QString& purpose, const QString& fileId)
{
    ensureTable(call.h);
    // The plain secret exists only in the returned URL and can't be read back from the table.
    // Asking again therefore makes a new row, and earlier addresses go on working until they
    // expire.
    const QString secret = Secrets::newToken();
    call.h.execute(QStringLiteral("INSERT INTO file_capabilities (hash, purpose, file_id, expires_at) VALUES (?, ?, ?, ?)"),
        {Secrets::hash(secret.toUtf8()), purpose, fileId,
            static_cast<long long>(call.now.toMSecsSinceEpoch() + capabilityLifeMs)});
    const QString root = purpose == kUpload ? QStringLiteral("/uploads/") : QStringLiteral("/downloads/");
    return call.server.options.effectivePublicUrl() + root + secret;
}

// Finds the file for a secret, or nothing when the secret is unknown, was issued for the other
// purpose or has expired. One issued at 1,000 ms expires at 3,601,000 and is refused from that
// very millisecond on. The row is not deleted, so an address can be used more than once within its
// hour.
std::optional<StoredRow> redeem(sql::Handle& h, const QString& purpose, const QString& secret, const QDateTime& now)
{
    ensureTable(h);
    auto row = h.queryOne(QStringLiteral("SELECT file_id, expires_at FROM file_capabilities WHERE hash = ? AND purpose = ?"),
        {Secrets::hash(secret.toUtf8()), purpose});
    if (!row || row->integer(QStringLiteral("expires_at")) <= now.toMSecsSinceEpoch())
        return std::nullopt;
    return RecordStore(h).fetch(fileKind(), row->text(QStringLiteral("file_id")));
}

// Lets RecordFlow create the record, then copies the reply's object so that an upload address can
// be added beside it.
JSONValue announce(ApiCall& call, PushRules& rules, const TopicCloser& close)
{
    JSONValue reply = RecordFlow::create(call, fileKind(), rules, close);
    JSONValue::Object out = *reply.objectValue();
    const JSONValue& object = out[QStringLiteral("object")];
    // Only a file still waiting for its bytes gets an address; in any other state the reply goes
    // out as RecordFlow made it.
    if (object.find(QStringLiteral("state")) && *object.find(QStringLiteral("state")) == JSONValue("pending"))
        out[QStringLiteral("upload_url")] = issue(call, kUpload, object.find(QStringLiteral("id"))->stringValue().value_or(QString()));
    return JSONValue(std::move(out));
}

// The bytes stay with the tombstone: restoring the list may bring the
// file back.
JSONValue remove(ApiCall& call, PushRules& rules, const TopicCloser& close)
{
    return RecordFlow::remove(call, fileKind(), rules, close);
}

// Though it answers a GET, this writes: issue inserts a capability row through the call's handle.
JSONValue download(ApiCall& call)
{
    RecordPush push(call, fileKind());
    const StoredRow file = push.visible(fileKind(), call.arg(0));
    // A separate error code lets the client tell a file still being uploaded from one that doesn't
    // exist.
    if (!FileBlobs::isComplete(call.server.options.dataDir, file))
        throw ApiFailure::error(404, QStringLiteral("not_uploaded"), QStringLiteral("The file isn't uploaded yet"));
    return JSONValue::object({{QStringLiteral("url"), issue(call, kDownload, file.id)}});
}

// The root addresses answer with an HttpResponse, not a JSONValue as the v1 handlers do, so their
// JSON is serialized here.
HttpResponse status(int code, const JSONValue& body)
{
    HttpResponse r;
    r.status = code;
    r.body = body.serialize();
    return r;
}

// The one answer for a download whose secret is unknown or expired and for a file whose bytes are
// incomplete.
HttpResponse notFound()
{
    return status(404, ApiFailure::notFound().body());
}

// Decides from the head alone: the result holds either a finished answer or the body object that
// will take the bytes, with the other part left empty.
HttpStart upload(ServerContext& context, const QString& secret, const HttpRequest& head)
{
    // Method and target are captured by value because UploadBody keeps this function after the
    // call returns. The log is held by reference, so the context must outlive the upload.
    UploadBody::Answer answer = [&log = context.log, method = head.method, target = head.target()](
                                    int code, const QString& error, const QString& message) {
        log.request(method, target, code);
        return error.isEmpty() ? status(code, JSONValue::Object{}) : status(code, ApiFailure::error(code, error, message).body());
    };
    const QDateTime now = context.clock.now();
    // A write transaction even for a lookup, since redeem may have to create the table.
    auto file = context.db.write([&](sql::Handle& h) { return redeem(h, kUpload, secret, now); });
    if (!file)
        return HttpStart{answer(404, QStringLiteral("not_found"), QStringLiteral("That isn't there any more")), nullptr};
    // A missing or non-numeric size becomes -1, which the next check refuses.
    const qint64 byteSize = file->value(QStringLiteral("byte_size")).intValue().value_or(-1);
    const QString target = FileBlobs::path(context.options.dataDir, file->id);
    // A declared length that differs from the announced size is refused before the body is taken:
    // 500 bytes sent for a file announced as 400, say. Without a declared length the request
    // passes here, and UploadBody gets the expected size.
    if (byteSize < 0 || target.isEmpty() || (head.contentLength && *head.contentLength != byteSize))
        return HttpStart{UploadBody::wrongSize(answer), nullptr};
    return HttpStart{std::nullopt, std::make_unique<UploadBody>(target, byteSize, std::move(answer))};
}

// A name safe in a header: no quotes, back slashes, control characters or
// folder parts.
QByteArray attachmentName(const QString& name)
{
    QString safe;
    // Keeps what follows the last slash: "a/b.txt" becomes "b.txt", while "docs/" leaves nothing
    // and ends up as "file".
    for (QChar c : name.section(QLatin1Char('/'), -1)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("file");
    // The name is sent twice: once in plain ASCII, and once percent-encoded as UTF-8 for clients
    // that read filename*. "é.txt" gives "_.txt" and "%C3%A9.txt"; a character outside the basic
    // plane is two QChars and so two underscores.
    QByteArray ascii;
    for (QChar c : safe)
        ascii += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '_';
    return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(safe);
}

// Completeness is checked again because the address may be used long after it was issued. The
// reply carries the file's path, so the bytes aren't loaded here.
HttpResponse downloadBytes(ServerContext& context, const QString& secret)
{
    const QDateTime now = context.clock.now();
    auto file = context.db.write([&](sql::Handle& h) { return redeem(h, kDownload, secret, now); });
    if (!file || !FileBlobs::isComplete(context.options.dataDir, *file))
        return notFound();
    HttpResponse r;
    r.bodyFile = FileBlobs::path(context.options.dataDir, file->id);
    r.contentType = file->text(QStringLiteral("content_type")).toUtf8();
    r.headers.append({"Content-Disposition", attachmentName(file->text(QStringLiteral("name")))});
    return r;
}

} // namespace

void add(Router& v1, TopicCloser close)
{
    // Shared by both handlers below, which keep the rules alive as long as the routes exist.
    std::shared_ptr<PushRules> rules = PushRules::forKind(fileKind().type);
    v1.post(QStringLiteral("/files"), [rules, close](ApiCall& call) { return announce(call, *rules, close); });
    v1.del(QStringLiteral("/files/{id}"), [rules, close](ApiCall& call) { return remove(call, *rules, close); });
    v1.get(QStringLiteral("/files/{id}/download"), {}, download);
}

// Claims a request only when method and first segment fit together; GET on an upload address, for
// example, yields nullopt.
std::optional<HttpStart> begin(ServerContext& context, const HttpRequest& head)
{
    auto segments = Router::segments(head.path, 2);
    if (!segments || segments->size() != 2 || segments->at(1).isEmpty())
        return std::nullopt;
    if (head.method == QLatin1String("PUT") && segments->at(0) == QLatin1String("uploads"))
        return upload(context, segments->at(1), head);
    if (head.method == QLatin1String("GET") && segments->at(0) == QLatin1String("downloads")) {
        HttpResponse response = downloadBytes(context, segments->at(1));
        // A download's status is known at once and logged here; an upload logs through its own
        // answer function, which may be called later.
        context.log.request(head.method, head.target(), response.status);
        return HttpStart{std::move(response), nullptr};
    }
    return std::nullopt;
}

} // namespace tf::server::FileRoutes
