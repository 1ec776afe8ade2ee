/*
 * Judges the replies to backup transfers and stores a downloaded archive on disk. take() drains
 * what a reply has buffered and picks its route by the HTTP status. A disk failure is remembered
 * and the reply aborted instead of throwing, so the caller has to consult diskFailure() itself.
 * The destination stays as it was until commit(), which belongs after requireComplete():
 * committing first would put a truncated archive over a good one.
 */
#include "core/handoff/BackupReply.h"

#include "core/net/Redaction.h"
#include "platform/files/SaveFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>

namespace tf::Backup {

namespace {

void stop(QNetworkReply& reply)
{
    if (!reply.isFinished())
        reply.abort();
}

} // namespace

int statusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

NetworkError transportFailure(const QNetworkReply& reply)
{
    return NetworkError(reply.error(), Redaction::redactTokens(reply.errorString()));
}

void requireComplete(const QNetworkReply& reply, qint64 received)
{
    const QNetworkReply::NetworkError code = reply.error();
    // Codes below ContentAccessDenied are the connection's, not a status.
    if (code > QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied)
        throw transportFailure(reply);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // Qt hands over decoded bytes, so their count says nothing about the announced length of the
    // encoded ones.
    if (!encoding.isEmpty() && encoding != "identity")
        return;
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    // With 600000 bytes announced and 300000 received this throws; without a length header there
    // is nothing to compare.
    if (announced.isValid() && received < announced.toLongLong())
        throw NetworkError(QNetworkReply::RemoteHostClosedError,
                           QStringLiteral("The backup ended before its announced length."));
}

void ArchiveSink::take(QNetworkReply& reply)
{
    const int status = statusOf(reply);
    // Without a status the route is unknown, so the bytes stay in the reply for a later call.
    if (status == 0 || diskFailure_)
        return;
    if (status != 200) {
        const QByteArray chunk = reply.readAll();
        // A chunk that would pass the limit is dropped whole, and the flag makes errorBody()
        // answer null rather than parse half a document.
        if (errorBody_.size() + chunk.size() > errorBodyBytes) {
            errorBodyCut_ = true;
            stop(reply);
            return;
        }
        errorBody_ += chunk;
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

JSONValue ArchiveSink::errorBody() const
{
    if (errorBodyCut_)
        return JSONValue();
    return JSONValue::tryParse(errorBody_).value_or(JSONValue());
}

void ArchiveSink::commit()
{
    // A 200 with an empty body may reach this point with no file yet. open() sets diskFailure_
    // whenever it returns false, so the dereference holds.
    if (!file_ && !open())
        throw *diskFailure_;
    if (!SaveFiles::commit(*file_))
        throw FileAccessError(destination_, file_->errorString());
}

bool ArchiveSink::open()
{
    const QString folder = QFileInfo(destination_).absolutePath();
    if (!QDir(folder).exists()) {
        diskFailure_ = FileAccessError(folder, QStringLiteral("the folder does not exist"));
        return false;
    }
    file_ = makeFile_ ? makeFile_(destination_) : std::make_unique<QSaveFile>(destination_);
    // Never written in place: a failure must leave an earlier backup whole.
    file_->setDirectWriteFallback(false);
    // With the fallback off, a folder that permits no temporary file makes open() fail here.
    if (!file_->open(QIODevice::WriteOnly)) {
        diskFailure_ = FileAccessError(destination_, file_->errorString());
        return false;
    }
    return true;
}

} // namespace tf::Backup
