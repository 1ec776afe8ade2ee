/*
 * Takes a person's picture through two stages: routed API calls that hand out addresses, and plain
 * HTTP transfers that use them. announce records the promised type and size and answers an upload
 * address; begin later finds the picture by the secret in that address and returns a body that
 * collects the bytes. Once they match the promise, the file is written and the picture marked as
 * uploaded. download issues a secret too, which begin turns into a file response. The transfers
 * are matched by that secret alone, with no caller involved.
 */
#include "server/handlers/AvatarRoutes.h"

#include "platform/clock/Clock.h"
#include "platform/files/SaveFiles.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/log/ServerLog.h"
#include "server/model/Access.h"
#include "server/model/Avatars.h"
#include "server/request/ApiFailure.h"
#include "server/store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace tf::server::AvatarRoutes {

namespace {

HttpResponse status(int code, const JSONValue& body)
{
    HttpResponse r;
    r.status = code;
    r.body = body.serialize();
    return r;
}

// The size comes as a JSON number, so a fraction shows as a difference from its own truncation:
// 1.5 becomes 1 and is refused. A missing or non-numeric value ends in the same error. The range
// is checked before the cast, so the value is known to fit a qint64.
qint64 announcedSize(const ApiCall& call)
{
    const JSONValue* v = call.body.find(QStringLiteral("byte_size"));
    const auto d = v ? v->numberValue() : std::nullopt;
    if (!d || std::trunc(*d) != *d || *d < 1 || *d > Avatars::maxBytes)
        throw ApiFailure::invalidField(QStringLiteral("byte_size"), QStringLiteral("must be 1 to 10,000,000 bytes"),
            QStringLiteral("A picture can be at most 10 MB"));
    return static_cast<qint64>(*d);
}

JSONValue announce(ApiCall& call)
{
    // The id in the path has to be the caller's own. This runs before the body is looked at, so
    // announcing for someone else is a 403 even with a valid type and size.
    if (call.arg(0) != call.caller.userId || !call.caller.hasScope(QStringLiteral("tf:write")))
        throw ApiFailure::forbidden();
    const QString type = call.text(QStringLiteral("content_type")).value_or(QString());
    if (type != QLatin1String("image/png") && type != QLatin1String("image/jpeg"))
        throw ApiFailure::invalidField(QStringLiteral("content_type"), QStringLiteral("must be image/png or image/jpeg"),
            QStringLiteral("A picture must be a PNG or JPEG image"));
    // announcedSize is an argument, so it throws before Avatars::announce starts and a bad size
    // records nothing.
    const auto made = Avatars::announce(call.h, call.caller.userId, type, announcedSize(call), call.now);
    return JSONValue::object({{QStringLiteral("key"), made.key},
        {QStringLiteral("upload_url"), call.server.options.effectivePublicUrl() + QStringLiteral("/uploads/") + made.uploadSecret}});
}

JSONValue download(ApiCall& call)
{
    const QString userId = call.arg(0);
    auto user = RecordStore(call.h).fetch(RecordKinds::user(), userId);
    // An unknown person and one the caller can't see get the same 404, so the reply doesn't tell
    // them apart.
    if (!user || Access::viewersOfUser(call.h, userId).count(call.caller.userId) == 0)
        throw ApiFailure::notFound();
    const QString key = user->text(QStringLiteral("avatar_key"));
    if (key.isEmpty() || !Avatars::isUploadOf(call.h, key, userId))
        throw ApiFailure::notFound();
    return JSONValue::object({{QStringLiteral("url"), call.server.options.effectivePublicUrl() + QStringLiteral("/downloads/")
                                                         + Avatars::issueDownload(call.h, key, call.now)}});
}

HttpResponse wrongSize()
{
    return status(422, ApiFailure::error(422, QStringLiteral("wrong_size"),
                           QStringLiteral("The upload doesn't match the announced picture")).body());
}

// The order is check, write, mark. A failure in the first two leaves the picture unmarked; marking
// first could leave a record of an upload with no file behind it.
HttpResponse upload(ServerContext& context, const Avatars::Picture& picture, const QByteArray& bytes)
{
    // append only stops a body that is too long, so a short one is found here: 31 bytes of an
    // announced 32 reach this line and are refused.
    if (bytes.size() != picture.byteSize || !Avatars::looksLike(bytes, picture.contentType))
        return wrongSize();
    const QString target = Avatars::path(context.options.dataDir, picture);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written aside and moved into place: a failed upload leaves no part.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !SaveFiles::commit(out))
        return status(500, ApiFailure::error(500, QStringLiteral("server_error"), QStringLiteral("The server had a problem")).body());
    context.db.write([&](sql::Handle& h) { Avatars::markUploaded(h, picture.key); });
    return status(200, JSONValue::Object{});
}

// A picture's bytes, never more than its announced size (at most 10 MB),
// checked whole before they are written.
class PictureBody : public HttpBody {
public:
    // The method and target are copied for the log line written at the end, which then doesn't
    // need the head any more. The context is held by reference and must outlive the body.
    PictureBody(ServerContext& context, Avatars::Picture picture, const HttpRequest& head)
        : context_(context), picture_(std::move(picture)), method_(head.method), target_(head.target())
    {
    }

    // A returned response ends the upload early; nullopt asks for more. The test comes before the
    // copy, so with 32 bytes announced and 30 held, a chunk of 3 is refused whole and the buffer
    // never outgrows the promise.
    std::optional<HttpResponse> append(const char* data, qsizetype size) override
    {
        if (bytes_.size() + size > picture_.byteSize)
            return logged(wrongSize());
        bytes_.append(data, size);
        return std::nullopt;
    }

    HttpResponse finish() override { return logged(upload(context_, picture_, bytes_)); }

private:
    HttpResponse logged(HttpResponse response) const
    {
        context_.log.request(method_, target_, response.status);
        return response;
    }

    ServerContext& context_;
    Avatars::Picture picture_;
    QString method_;
    QString target_;
    QByteArray bytes_;
};

HttpResponse downloadBytes(ServerContext& context, const Avatars::Picture& picture)
{
    const QString path = Avatars::path(context.options.dataDir, picture);
    // A picture known to the database whose file is gone answers 404 too.
    if (!QFileInfo(path).isFile())
        return status(404, ApiFailure::notFound().body());
    HttpResponse r;
    r.bodyFile = path;
    r.contentType = picture.contentType.toUtf8();
    return r;
}

} // namespace

void add(Router& v1)
{
    v1.post(QStringLiteral("/users/{id}/avatar"), announce);
    v1.get(QStringLiteral("/users/{id}/avatar"), {}, download);
}

std::optional<HttpStart> begin(ServerContext& context, const HttpRequest& head)
{
    auto segments = Router::segments(head.path, 2);
    if (!segments || segments->size() != 2 || segments->at(1).isEmpty())
        return std::nullopt;
    const QString secret = segments->at(1);
    const QDateTime now = context.clock.now();
    if (head.method == QLatin1String("PUT") && segments->at(0) == QLatin1String("uploads")) {
        auto picture = context.db.read([&](sql::Handle& h) { return Avatars::byUploadSecret(h, secret, now); });
        // An unknown or expired secret is treated like a path that isn't about a picture, and
        // nothing is logged here.
        if (!picture)
            return std::nullopt;
        // A declared length that differs is refused before a body exists, so the log line is
        // written here instead of by PictureBody. Without that header, append and finish do the
        // check.
        if (head.contentLength && *head.contentLength != picture->byteSize) {
            context.log.request(head.method, head.target(), 422);
            return HttpStart{wrongSize(), nullptr};
        }
        return HttpStart{std::nullopt, std::make_unique<PictureBody>(context, std::move(*picture), head)};
    }
    if (head.method == QLatin1String("GET") && segments->at(0) == QLatin1String("downloads")) {
        auto picture = context.db.read([&](sql::Handle& h) { return Avatars::byDownloadSecret(h, secret, now); });
        if (!picture)
            return std::nullopt;
        HttpResponse response = downloadBytes(context, *picture);
        context.log.request(head.method, head.target(), response.status);
        return HttpStart{std::move(response), nullptr};
    }
    return std::nullopt;
}

} // namespace tf::server::AvatarRoutes
