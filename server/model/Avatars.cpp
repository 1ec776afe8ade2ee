/*
 * Keeps a database row for each announced picture and gives out random secrets that open it for a
 * limited time, storing their hashes instead of the secrets. announce makes the row and the upload
 * secret; byUploadSecret turns that secret back into the row, and markUploaded sets the flag that
 * isUploadOf and byDownloadSecret ask for. The bytes stay outside the database: path and looksLike
 * serve whoever writes or reads them.
 */
#include "server/model/Avatars.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/auth/Secrets.h"

#include <QDir>

namespace tf::server::Avatars {

namespace {

Picture decode(const sql::Row& row)
{
    return Picture{row.text(QStringLiteral("key")), row.text(QStringLiteral("user_id")),
        row.text(QStringLiteral("content_type")), row.integer(QStringLiteral("byte_size")),
        row.integer(QStringLiteral("uploaded")) != 0};
}

// The columns carry the alias a, so a query that takes them must name avatars as a.
const QString pictureColumns = QStringLiteral("a.key, a.user_id, a.content_type, a.byte_size, a.uploaded");

long long expiry(const QDateTime& now)
{
    // now at 1,000,000 ms gives 4,600,000. Lookups compare with a strict >, so a secret is dead at
    // that very millisecond.
    return static_cast<long long>(now.toMSecsSinceEpoch() + capabilityLifeMs);
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE avatars (key TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, content_type TEXT NOT NULL,"
        " byte_size INTEGER NOT NULL, uploaded INTEGER NOT NULL DEFAULT 0, upload_hash TEXT NOT NULL UNIQUE,"
        " upload_expires_at INTEGER NOT NULL);"
        "CREATE TABLE avatar_downloads (hash TEXT PRIMARY KEY NOT NULL, key TEXT NOT NULL, expires_at INTEGER NOT NULL);"));
}

Announced announce(sql::Handle& h, const QString& userId, const QString& contentType, qint64 byteSize, const QDateTime& now)
{
    // Whatever is not image/png ends in jpg, the same split looksLike makes.
    const QString ext = contentType == QLatin1String("image/png") ? QStringLiteral("png") : QStringLiteral("jpg");
    Announced out{QStringLiteral("avatars/%1/%2.%3").arg(userId, UUIDv7::generate(now), ext), Secrets::newToken()};
    // uploaded is left out and takes its default of 0. The plain secret leaves through the return
    // value alone, so it cannot be read back from the table later.
    h.execute(QStringLiteral("INSERT INTO avatars (key, user_id, content_type, byte_size, upload_hash, upload_expires_at)"
                             " VALUES (?, ?, ?, ?, ?, ?)"),
        {out.key, userId, contentType, static_cast<long long>(byteSize), Secrets::hash(out.uploadSecret.toUtf8()),
            expiry(now)});
    return out;
}

std::optional<Picture> byUploadSecret(sql::Handle& h, const QString& secret, const QDateTime& now)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM avatars a WHERE a.upload_hash = ? AND a.upload_expires_at > ?")
                              .arg(pictureColumns),
        {Secrets::hash(secret.toUtf8()), static_cast<long long>(now.toMSecsSinceEpoch())});
    if (!row)
        return std::nullopt;
    return decode(*row);
}

void markUploaded(sql::Handle& h, const QString& key)
{
    h.execute(QStringLiteral("UPDATE avatars SET uploaded = 1 WHERE key = ?"), {key});
}

bool isUploadOf(sql::Handle& h, const QString& key, const QString& userId)
{
    return h.queryOne(QStringLiteral("SELECT key FROM avatars WHERE key = ? AND user_id = ? AND uploaded = 1"), {key, userId})
        .has_value();
}

QString issueDownload(sql::Handle& h, const QString& key, const QDateTime& now)
{
    const QString secret = Secrets::newToken();
    // Each call adds a row, so several download secrets for one key can be live at once. The
    // picture's state is not checked here; byDownloadSecret does that on each use.
    h.execute(QStringLiteral("INSERT INTO avatar_downloads (hash, key, expires_at) VALUES (?, ?, ?)"),
        {Secrets::hash(secret.toUtf8()), key, expiry(now)});
    return secret;
}

std::optional<Picture> byDownloadSecret(sql::Handle& h, const QString& secret, const QDateTime& now)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM avatar_downloads d JOIN avatars a ON a.key = d.key"
                                         " WHERE d.hash = ? AND d.expires_at > ? AND a.uploaded = 1")
                              .arg(pictureColumns),
        {Secrets::hash(secret.toUtf8()), static_cast<long long>(now.toMSecsSinceEpoch())});
    if (!row)
        return std::nullopt;
    return decode(*row);
}

QString path(const QString& dataDir, const Picture& picture)
{
    return QDir(dataDir).filePath(picture.key);
}

bool looksLike(const QByteArray& bytes, const QString& contentType)
{
    // Neither literal holds a zero byte, so each is compared to its full length. Fewer bytes than
    // that, or none, fail the test.
    if (contentType == QLatin1String("image/png"))
        return bytes.startsWith("\x89PNG\r\n\x1a\n");
    return bytes.startsWith("\xff\xd8\xff");
}

} // namespace tf::server::Avatars
