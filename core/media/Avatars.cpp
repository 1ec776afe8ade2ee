/*
 * Looks up the address of a user's picture and uploads a new one for the current user. Both ask
 * the server's avatar path for the user: a GET yields an address to show, a POST yields a key and
 * an address to upload to. The new key enters the local store only after the upload has succeeded,
 * as a queued edit of the user's record. Since the engine may end while an upload is awaited,
 * setAvatar holds it weakly across that wait.
 */
#include "core/media/Avatars.h"

#include "core/model/records/UserRecord.h"
#include "core/model/values/JSONValue.h"
#include "core/net/ApiError.h"
#include "core/net/ByteTransfer.h"
#include "core/net/FileAccessError.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <QFileInfo>

namespace tf::media {

namespace {

QString avatarPath(const QString& userID)
{
    return RequestPath::make({QStringLiteral("users"), userID, QStringLiteral("avatar")});
}

std::optional<QString> textMember(const JSONValue& reply, const char* key)
{
    const JSONValue* member = reply.find(QLatin1String(key));
    return member ? member->stringValue() : std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QUrl>> avatarURL(SyncEngine& engine, QString userID)
{
    if (engine.isOffline())
        co_return std::nullopt;
    // The local record decides whether to ask at all: an unknown user or one without an avatar key
    // costs no server call.
    const std::optional<UserRecord> user = engine.store().fetch<UserRecord>(userID);
    if (!user || !user->avatarKey)
        co_return std::nullopt;
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QCoro::Task<JSONValue> call = engine.serverCall(QStringLiteral("GET"), avatarPath(userID), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    const std::optional<QString> url = textMember(reply, "url");
    co_return url ? ByteTransfer::transferAddress(*url) : std::nullopt;
}

QCoro::Task<void> setAvatar(SyncEngine& engine, QString imagePath, QString contentType)
{
    if (engine.isOffline())
        throw EngineError::offline();
    // Checked before the network turn is requested, so a missing picture fails without anything
    // having been announced to the server.
    const QFileInfo image(imagePath);
    if (!image.isFile())
        throw FileAccessError(imagePath, QStringLiteral("the picture could not be read"));
    const qint64 byteSize = image.size();
    const QString userID = engine.userID();
    // Shared ownership lets the lambda below work on the transport and on copies of its values,
    // without a reference to the engine.
    const std::shared_ptr<ApiTransport> transport = engine.transport();

    // The announce and the upload hold the turn together; the turn is given
    // back on every path before the local edit.
    QCoro::Task<QString> uploading = engine.withNetworkLock(
        [transport, userID, imagePath, contentType, byteSize]() -> QCoro::Task<QString> {
            QCoro::Task<JSONValue> announce = transport->request(
                QStringLiteral("POST"), avatarPath(userID),
                JSONValue::object({{QStringLiteral("content_type"), JSONValue(contentType)},
                                   {QStringLiteral("byte_size"), JSONValue(static_cast<long long>(byteSize))}}));
            const JSONValue reply = co_await std::move(announce);
            const std::optional<QString> key = textMember(reply, "key");
            const std::optional<QString> uploadText = textMember(reply, "upload_url");
            const std::optional<QUrl> uploadURL = uploadText ? ByteTransfer::transferAddress(*uploadText) : std::nullopt;
            // Both are needed before any bytes are sent: without the key, a finished upload could
            // not be recorded.
            if (!key || !uploadURL)
                throw EngineError::notFound(QStringLiteral("avatar upload"));
            QCoro::Task<int> upload = ByteTransfer::upload(imagePath, *uploadURL, contentType);
            const int status = co_await std::move(upload);
            // A status such as 204 passes; 302 or 404 throws, and the stored avatar key stays as
            // it was.
            if (status < 200 || status > 299)
                throw ApiError(status, JSONValue(QStringLiteral("upload failed")));
            co_return *key;
        });
    // Taken before the wait, because `engine` may refer to a destroyed object afterwards. From
    // here on only `still` may be used; it also keeps the engine alive through the write.
    const std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    const QString key = co_await std::move(uploading);
    const std::shared_ptr<SyncEngine> still = alive.lock();
    if (!still)
        throw EngineStopped();
    still->store().write([&](sql::Handle& h) {
        Store::queueUpdate<UserRecord>(userID, [&](UserRecord& me) { me.avatarKey = key; }, still->limits(), h);
    });
}

} // namespace tf::media
