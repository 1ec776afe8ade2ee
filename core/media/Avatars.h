#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace tf {

class SyncEngine;

namespace media {

// The download address of a person's picture: none offline, for a person
// the store does not know or one without a picture key, and for a reply
// without an http or https "url". Asks under the engine's network turn; a
// request error is thrown.
QCoro::Task<std::optional<QUrl>> avatarURL(SyncEngine& engine, QString userID);

// Uploads the signed-in user's own picture: the upload is announced and the
// file streamed to the address the server names, both holding the engine's
// network turn; then the user's new picture key is queued as a local edit.
// Offline and an unreadable file fail before the turn is asked for. A reply
// without a key or a usable upload address is EngineError::notFound
// ("avatar upload") and nothing is sent; a refused upload is an ApiError
// with the body "upload failed".
QCoro::Task<void> setAvatar(SyncEngine& engine, QString imagePath, QString contentType);

} // namespace media
} // namespace tf
