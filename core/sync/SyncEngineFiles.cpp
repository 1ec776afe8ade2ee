/*
 * Moves file bytes and file rows between disk, store and server. A queued file goes through
 * pushFileCreate and sendFileCreate, which announce it, upload its bytes, confirm it and settle
 * the queue entry. A caller that uploads by itself uses announceFile, sends the bytes to the
 * address it gets, and then calls confirmFile; nothing is queued on that way. Downloads first ask
 * the server for an address and then fetch from it. Methods that touch the engine after a reply
 * hold a shared pointer to it or are run by the queue's push.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/net/ByteTransfer.h"
#include "core/net/FileAccessError.h"
#include "core/net/RequestPath.h"
#include "core/store/RoomChecks.h"
#include "core/store/Store.h"
#include "core/sync/ServerObject.h"
#include "core/sync/SyncEngineMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace tf {

namespace {

// The string is static, so the returned reference stays valid.
const QString& filesPath()
{
    static const QString path = RequestPath::make({EntityType(EntityType::file).table()});
    return path;
}

QString filePath(const QString& id)
{
    return RequestPath::make({EntityType(EntityType::file).table(), id});
}

// The announce reply's upload address, when it is one we may send to.
std::optional<QUrl> uploadAddress(const JSONValue& reply)
{
    // An address that is missing, not text or not accepted by transferAddress gives nullopt, so
    // callers have one case to handle.
    const JSONValue* url = reply.find(QStringLiteral("upload_url"));
    const std::optional<QString> text = url ? url->stringValue() : std::nullopt;
    return text ? ByteTransfer::transferAddress(*text) : std::nullopt;
}

// The result points into the given object, so the reply that owns it has to outlive the use. Null
// stands for a missing object, a missing revision and one that is not a number.
const JSONValue* revisionOf(const JSONValue* object)
{
    const JSONValue* revision = object ? object->find(QStringLiteral("revision")) : nullptr;
    return revision && revision->numberValue() ? revision : nullptr;
}

} // namespace

QCoro::Task<void> SyncEngine::pushFileCreate(Pending change)
{
    const auto [file, localPath] = store_->read([&](sql::Handle& h) {
        return std::pair(Store::find<FileRecord>(change.id, h), Store::localPath(change.id, h));
    });
    // Without its row or its bytes the file can never go out; the row stays
    // as it is. A file gone from disk counts as no bytes, so that it cannot
    // fail every later pass and hold back the whole queue.
    if (!file || !localPath || !QFileInfo(*localPath).isFile()) {
        log([&] { return QStringLiteral("push: file %1 has no bytes to send: dropped from the queue").arg(change.id); });
        store_->write([&](sql::Handle& h) { Store::dropPending(EntityType::file, change.id, h); });
        co_return;
    }
    QCoro::Task<void> sent = sendFileCreate(change, *file, *localPath);
    co_await std::move(sent);
}

// Ends in one of four ways: settled, dropped after a refusal, left in the queue for another pass,
// or with an exception. The arguments are taken by value because they are used again after each
// await.
QCoro::Task<void> SyncEngine::sendFileCreate(Pending change, FileRecord file, QString localPath)
{
    // Recorded before the request goes out, and the recorded body is what is sent. If the reply is
    // lost, the next pass can repeat the same announcement.
    const SentCreate sent = store_->recordSentCreate(EntityType::file, change.id, file.json(), change.generation);
    JSONValue announced;
    try {
        QCoro::Task<JSONValue> request = transport_->request(QStringLiteral("POST"), filesPath(), JSONValue(sent.json));
        announced = co_await std::move(request);
    } catch (const ApiError& error) {
        // Only a refusal is an answer about this file. Other errors go to the caller and leave the
        // entry as it is.
        if (!error.isRefusal())
            throw;
        // Some refusals are only a matter of waiting for another create; the entry then stays
        // queued.
        if (waitsForCreate(Pending{EntityType::file, change.id, PendingKind::create, sent.generation}))
            co_return;
        store_->write([&](sql::Handle& h) { Store::dropRefusedFileCreate(change, sent.generation, h); });
        co_return;
    }

    const JSONValue* object = announced.find(QStringLiteral("object"));
    // Upload and confirmation are both skipped here, since sending the bytes again would gain
    // nothing.
    if (object && ServerObject::text(*object, QStringLiteral("state")) == FileRecord::ready) {
        // The server has the bytes already (an announce sent again).
        settleFileCreate(announced, change, sent);
        co_return;
    }
    const std::optional<QUrl> uploadURL = uploadAddress(announced);
    const JSONValue* revision = revisionOf(object);
    if (!uploadURL || !revision) {
        // Nothing to go on: the recorded body is sent again next time.
        log([&] { return QStringLiteral("push: file %1: the announce named no usable upload").arg(change.id); });
        co_return;
    }

    QCoro::Task<int> upload = ByteTransfer::upload(localPath, *uploadURL, file.contentType);
    const int status = co_await std::move(upload);
    // The upload reports its HTTP status as a value, so a failure has to be raised here: 204 goes
    // on, while 302 or 403 throws before the file can be confirmed as ready.
    if (status < 200 || status > 299)
        throw ApiError(status, JSONValue(QStringLiteral("upload failed")));

    JSONValue::Object body = file.json();
    // The confirmation is an update of the row the announcement made, so it carries the revision
    // from that reply. The pointer is still good after the upload because announced lives in this
    // coroutine.
    body[QStringLiteral("revision")] = *revision;
    body[QStringLiteral("state")] = JSONValue(FileRecord::ready);
    JSONValue confirmed;
    try {
        QCoro::Task<JSONValue> request = transport_->request(QStringLiteral("PUT"), filePath(change.id), JSONValue(body));
        confirmed = co_await std::move(request);
    } catch (const ApiError& error) {
        if (!error.isRefusal())
            throw;
        // Here the server has refused the file after taking its announcement, so the file is
        // dropped, not just its queue entry.
        store_->write([&](sql::Handle& h) { Store::dropFile(change, h); });
        co_return;
    }
    settleFileCreate(confirmed, change, sent);
}

// Reached from an announcement that was already ready and from a confirmation. The reply is
// matched to the generation that was sent, and the body that was sent goes into the merge step.
void SyncEngine::settleFileCreate(const JSONValue& reply, const Pending& change, const SentCreate& sent)
{
    const Pending answered{EntityType::file, change.id, PendingKind::create, sent.generation};
    applyReply(reply, answered, sent.again, createMergeStep<FileRecord>(change.id, sent.json));
    // Runs after the reply has been applied, so the upload is not forgotten while its create is
    // still unsettled.
    store_->write([&](sql::Handle& h) { Store::forgetFileUpload(change.id, h); });
}

QCoro::Task<AnnouncedFile> SyncEngine::announceFile(FileRecord file)
{
    // Held across the reply, which is written into the store.
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    // Whatever the caller had set, a new file starts at revision 0 and pending.
    file.revision = 0;
    file.state = FileRecord::pending;
    // Throws before anything is sent, so a file that does not fit costs no request.
    store_->read([&](sql::Handle& h) { RoomChecks::ensureFileFits(file, limits_, h); });
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), filesPath(), JSONValue(file.json()));
    const JSONValue reply = co_await std::move(call);
    const JSONValue* object = reply.find(QStringLiteral("object"));
    const std::optional<QUrl> uploadURL = uploadAddress(reply);
    // Checked before the write, so a reply that cannot be used leaves no row behind.
    if (!object || !object->objectValue() || !uploadURL)
        throw EngineError::invalid(QStringLiteral("The server named no place for the file's bytes."));
    // The row is read back after the server's object is applied, so the caller gets what the store
    // holds; the file as announced stands in if there is no row.
    const FileRecord kept = store_->write([&](sql::Handle& h) {
        apply(*object, h, false);
        return Store::find<FileRecord>(file.id, h).value_or(file);
    });
    co_return AnnouncedFile{kept, *uploadURL};
}

QCoro::Task<FileRecord> SyncEngine::confirmFile(QString fileID)
{
    // Held across the reply, which is written into the store.
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    // Read before the request. It supplies the body and the revision, and is also the last resort
    // for the return value.
    const std::optional<FileRecord> file = store_->read([&](sql::Handle& h) { return Store::find<FileRecord>(fileID, h); });
    if (!file)
        throw EngineError::notFound(fileID);
    JSONValue::Object body = file->json();
    body[QStringLiteral("revision")] = JSONValue(file->revision);
    body[QStringLiteral("state")] = JSONValue(FileRecord::ready);
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("PUT"), filePath(fileID), JSONValue(std::move(body)));
    const JSONValue reply = co_await std::move(call);
    const JSONValue* object = reply.find(QStringLiteral("object"));
    co_return store_->write([&](sql::Handle& h) {
        // A reply without an object is no error: nothing is applied and the stored row is returned
        // as it stands.
        if (object && object->objectValue())
            apply(*object, h, false);
        return Store::find<FileRecord>(fileID, h).value_or(*file);
    });
}

// Uses no member after the await, only the reply and its own arguments. A reply without a usable
// address is reported as a file not found.
QCoro::Task<QUrl> SyncEngine::downloadURL(QString fileID)
{
    QCoro::Task<JSONValue> call =
        serverCall(QStringLiteral("GET"), RequestPath::make({EntityType(EntityType::file).table(), fileID,
                                                             QStringLiteral("download")}),
                   JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    const JSONValue* url = reply.find(QStringLiteral("url"));
    const std::optional<QString> text = url ? url->stringValue() : std::nullopt;
    const std::optional<QUrl> address = text ? ByteTransfer::transferAddress(*text) : std::nullopt;
    if (!address)
        throw EngineError::notFound(fileID);
    co_return *address;
}

// Asks for a new address on each call and keeps none.
QCoro::Task<void> SyncEngine::downloadFile(FileRecord file, QString destination)
{
    QCoro::Task<QUrl> address = downloadURL(file.id);
    const QUrl from = co_await std::move(address);
    QCoro::Task<void> download = ByteTransfer::download(from, destination);
    co_await std::move(download);
}

// Goes through a file on disk and then reads it whole, so the result takes as much memory as the
// file has bytes.
QCoro::Task<QByteArray> SyncEngine::fileData(FileRecord file)
{
    // Held across the address's reply: the working folder's name is the
    // engine's.
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    QCoro::Task<QUrl> address = downloadURL(file.id);
    const QUrl from = co_await std::move(address);
    // Made by this call alone (mkdir fails on anything already there, a
    // link included) and readable by the user alone.
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("tf-file-") + newID());
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw FileAccessError(folder, QStringLiteral("the working folder could not be made"));
    // Set only after mkdir succeeded, so a folder that was already there is never removed. It is
    // declared before the QFile and so runs after that has closed, and it also cleans up when the
    // download throws.
    const auto removeFolder = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
    const QString destination = QDir(folder).filePath(QStringLiteral("file"));
    QCoro::Task<void> download = ByteTransfer::download(from, destination);
    co_await std::move(download);
    QFile downloaded(destination);
    if (!downloaded.open(QIODevice::ReadOnly))
        throw FileAccessError(destination, downloaded.errorString());
    // The bytes are read before the locals are destroyed, so the folder is still there at this
    // point.
    co_return downloaded.readAll();
}

} // namespace tf
