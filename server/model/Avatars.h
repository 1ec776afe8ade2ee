#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// People's pictures: uploads announced under a key the server makes
// ("avatars/<user id>/<uuid>.<png|jpg>"), their hashed upload and download
// capabilities, and the bytes under <data>/<key>.
namespace Avatars {

struct Picture {
    QString key;
    QString userId;
    QString contentType;
    qint64 byteSize = 0;
    bool uploaded = false;
};

inline constexpr qint64 maxBytes = 10'000'000;
inline constexpr qint64 capabilityLifeMs = 60 * 60 * 1000;

void createTables(sql::Handle& h);

// A new key for `userId`'s picture and the secret of its upload capability.
struct Announced {
    QString key;
    QString uploadSecret;
};
Announced announce(sql::Handle& h, const QString& userId, const QString& contentType, qint64 byteSize,
    const QDateTime& now);

std::optional<Picture> byUploadSecret(sql::Handle& h, const QString& secret, const QDateTime& now);
void markUploaded(sql::Handle& h, const QString& key);
// The key names a finished upload of `userId`'s own.
bool isUploadOf(sql::Handle& h, const QString& key, const QString& userId);

QString issueDownload(sql::Handle& h, const QString& key, const QDateTime& now);
std::optional<Picture> byDownloadSecret(sql::Handle& h, const QString& secret, const QDateTime& now);

// The file of a stored key; keys are made here, never taken from a client.
QString path(const QString& dataDir, const Picture& picture);
// The bytes start as the announced type does.
bool looksLike(const QByteArray& bytes, const QString& contentType);

} // namespace Avatars

} // namespace tf::server
