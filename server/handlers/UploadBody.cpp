/*
 * Streams an upload into a QSaveFile, whose content replaces the target only on commit. The
 * constructor opens the file, append counts and writes each chunk, and finish commits when the
 * count matches; results go out through the stored answer callback.
 */
#include "server/handlers/UploadBody.h"

#include "platform/files/SaveFiles.h"
#include "server/store/OwnerOnly.h"

#include <QDir>
#include <QFileInfo>

namespace tf::server {

namespace {

HttpResponse failed(const UploadBody::Answer& answer)
{
    return answer(500, QStringLiteral("server_error"), QStringLiteral("The server couldn't store the file"));
}

} // namespace

UploadBody::UploadBody(const QString& blobPath, qint64 byteSize, Answer answer)
    : file_(blobPath), expected_(byteSize), answer_(std::move(answer))
{
    const QString folder = QFileInfo(blobPath).absolutePath();
    QDir().mkpath(folder);
    OwnerOnly::folder(folder);
    // A failed open isn't reported here; append and finish test the flag and answer 500.
    open_ = file_.open(QIODevice::WriteOnly);
}

HttpResponse UploadBody::wrongSize(const Answer& answer)
{
    return answer(422, QStringLiteral("wrong_size"), QStringLiteral("The upload has the wrong size"));
}

std::optional<HttpResponse> UploadBody::append(const char* data, qsizetype size)
{
    // Checked before writing: with 10 bytes announced and 8 received, a chunk of 4 would make 12
    // and is refused whole.
    if (received_ + size > expected_) {
        file_.cancelWriting();
        return wrongSize(answer_);
    }
    received_ += size;
    if (!open_ || file_.write(data, size) != size) {
        file_.cancelWriting();
        return failed(answer_);
    }
    return std::nullopt;
}

HttpResponse UploadBody::finish()
{
    if (received_ != expected_) {
        file_.cancelWriting();
        return wrongSize(answer_);
    }
    // The temporary file is synced to disk before the rename.
    if (!open_ || !SaveFiles::commit(file_))
        return failed(answer_);
    // fileName() is the final path, not the temporary one, so this comes after the rename.
    OwnerOnly::file(file_.fileName());
    return answer_(200, {}, {});
}

} // namespace tf::server
