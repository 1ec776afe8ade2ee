#pragma once

#include "core/model/values/JSONValue.h"
#include "core/net/FileAccessError.h"
#include "core/net/NetworkError.h"

#include <QNetworkReply>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The pieces of a backup transfer's reply.
namespace tf::Backup {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// The HTTP status; 0 when no HTTP reply came.
int statusOf(const QNetworkReply& reply);
// The connection's failure, its text with any token redacted.
NetworkError transportFailure(const QNetworkReply& reply);
// Throws NetworkError when the connection broke or the body ended before
// its announced length.
void requireComplete(const QNetworkReply& reply, qint64 received);

// Takes a download's body as it arrives: on 200 into a temporary file
// beside the destination, otherwise (a short error page) into memory.
class ArchiveSink {
public:
    // What Qt holds of a download before it stops reading from the socket.
    static constexpr qint64 readBuffer = 256 * 1024;
    // The most of an error body kept for its JSON.
    static constexpr qint64 errorBodyBytes = 64 * 1024;

    using MakeFile = std::function<std::unique_ptr<QSaveFile>(const QString& destination)>;
    // `makeFile`: none, a QSaveFile of the destination.
    explicit ArchiveSink(QString destination, MakeFile makeFile = {})
        : destination_(std::move(destination)), makeFile_(std::move(makeFile))
    {
    }

    void take(QNetworkReply& reply);
    const std::optional<FileAccessError>& diskFailure() const { return diskFailure_; }
    qint64 received() const { return received_; }
    // The error body as JSON; null when it is not JSON or was cut off.
    JSONValue errorBody() const;
    // Renames the complete file over the destination.
    void commit();

private:
    bool open();

    QString destination_;
    MakeFile makeFile_;
    std::unique_ptr<QSaveFile> file_;
    QByteArray errorBody_;
    bool errorBodyCut_ = false;
    std::optional<FileAccessError> diskFailure_;
    qint64 received_ = 0;
};

} // namespace tf::Backup
