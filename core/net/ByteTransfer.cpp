#include "core/net/ByteTransfer.h"

#include "core/model/values/EngineError.h"
#include "core/net/FileAccessError.h"
#include "core/net/NetworkAccess.h"
#include "core/net/NetworkError.h"
#include "platform/files/SaveFiles.h"

#include <QCoro/QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>

#include <memory>

namespace tf::ByteTransfer {

namespace {

// What Qt holds of a download before it stops reading from the socket.
constexpr qint64 readBuffer = 256 * 1024;

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using Reply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkAccessManager& manager(QNetworkAccessManager* network)
{
    return network ? *network : NetworkAccess::shared();
}

std::optional<int> statusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

// A request with no credentials of ours: the address is the capability.
QNetworkRequest plainRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

// Writes a download's body as it arrives into a temporary file beside the
// destination. The disk is touched only once the status is known to be 200.
class Sink {
public:
    explicit Sink(QString destination) : destination_(std::move(destination)) {}

    // Takes what the reply has; aborts it on a status other than 200 or a
    // disk failure, so nothing more is read.
    void take(QNetworkReply& reply)
    {
        if (diskFailure_)
            return;
        const std::optional<int> status = statusOf(reply);
        if (!status)
            return;
        if (*status != 200) {
            // A short error body is read and dropped (Qt has reported the
            // status as an error already); a long one is cut off.
            refused_ = true;
            discarded_ += reply.readAll().size();
            if (discarded_ > readBuffer)
                stop(reply);
            return;
        }
        if (!file_ && !open()) {
            stop(reply);
            return;
        }
        const QByteArray chunk = reply.readAll();
        received_ += chunk.size();
        if (file_->write(chunk) != chunk.size()) {
            diskFailure_ = FileAccessError(destination_, file_->errorString());
            stop(reply);
        }
    }

    bool refused() const { return refused_; }
    const std::optional<FileAccessError>& diskFailure() const { return diskFailure_; }
    qint64 received() const { return received_; }

    // Renames the complete file over the destination.
    void commit()
    {
        if (!file_ && !open())
            throw *diskFailure_;
        if (!SaveFiles::commit(*file_))
            throw FileAccessError(destination_, file_->errorString());
    }

private:
    static void stop(QNetworkReply& reply)
    {
        if (!reply.isFinished())
            reply.abort();
    }

    bool open()
    {
        const QString folder = QFileInfo(destination_).absolutePath();
        if (!QDir().mkpath(folder)) {
            diskFailure_ = FileAccessError(folder, QStringLiteral("the folder could not be made"));
            return false;
        }
        file_ = std::make_unique<QSaveFile>(destination_);
        // Never written in place: a failure must leave an earlier file whole.
        file_->setDirectWriteFallback(false);
        if (!file_->open(QIODevice::WriteOnly)) {
            diskFailure_ = FileAccessError(destination_, file_->errorString());
            return false;
        }
        return true;
    }

    QString destination_;
    std::unique_ptr<QSaveFile> file_;
    bool refused_ = false;
    qint64 discarded_ = 0;
    std::optional<FileAccessError> diskFailure_;
    qint64 received_ = 0;
};

bool endedEarly(const QNetworkReply& reply, qint64 received)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && received < announced.toLongLong();
}

} // namespace

std::optional<QUrl> transferAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

QCoro::Task<int> upload(QString localPath, QUrl to, QString contentType, QNetworkAccessManager* network)
{
    if (!transferAddress(to.toString(QUrl::FullyEncoded)))
        throw NetworkError(QNetworkReply::ProtocolUnknownError, QStringLiteral("not an http or https address"));
    auto file = std::make_unique<QFile>(localPath);
    if (!file->open(QIODevice::ReadOnly))
        throw FileAccessError(localPath, file->errorString());
    QNetworkRequest request = plainRequest(to);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    Reply reply(manager(network).put(request, file.get()));
    // The reply reads the file until it finishes, so the file goes with it.
    file.release()->setParent(reply.get());
    co_await reply.get();

    if (const std::optional<int> status = statusOf(*reply))
        co_return *status;
    if (reply->error() != QNetworkReply::NoError)
        throw NetworkError(reply->error(), reply->errorString());
    co_return 500;
}

QCoro::Task<void> download(QUrl from, QString destination, QNetworkAccessManager* network)
{
    if (!transferAddress(from.toString(QUrl::FullyEncoded)))
        throw NetworkError(QNetworkReply::ProtocolUnknownError, QStringLiteral("not an http or https address"));
    Reply reply(manager(network).get(plainRequest(from)));
    reply->setReadBufferSize(readBuffer);
    Sink sink(destination);
    const QMetaObject::Connection streaming =
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&sink, raw = reply.get()] {
            sink.take(*raw);
        });
    const auto disconnect = qScopeGuard([streaming] { QObject::disconnect(streaming); });
    co_await reply.get();
    sink.take(*reply);

    if (sink.refused())
        throw EngineError::notFound(from.fileName());
    if (sink.diskFailure())
        throw *sink.diskFailure();
    const std::optional<int> status = statusOf(*reply);
    if (!status) {
        throw NetworkError(reply->error(), reply->errorString());
    }
    if (*status != 200)
        throw EngineError::notFound(from.fileName());
    if (reply->error() != QNetworkReply::NoError)
        throw NetworkError(reply->error(), reply->errorString());
    if (endedEarly(*reply, sink.received()))
        throw NetworkError(QNetworkReply::RemoteHostClosedError,
                           QStringLiteral("The download ended before its announced length."));
    sink.commit();
}

} // namespace tf::ByteTransfer
