/*
 * Attaches files to to-dos and removes them, with attachFile serving three kinds of call. Base64
 * in data is decoded, written to disk under the new id and handed to the engine. A byte_size
 * announces the file and returns an address for the caller to upload to; a later call with file
 * then confirms it. That order matters, because confirming needs a record still in the pending
 * state.
 */
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/McpWritesScope.h"
#include "cli/PrivateFile.h"
#include "core/agents/MCPError.h"
#include "core/pages/PageBlock.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QDir>
#include <QFile>

namespace tf::cli {

using namespace McpArguments;

namespace {

// The most base64 text "data" may hold, checked before it is decoded.
constexpr qsizetype dataLimit = 4 * 1024 * 1024;

QString contentTypeOf(const JSONValue::Object& arguments)
{
    const std::optional<QString> type = optionalText(arguments, "content_type");
    return type && !type->trimmed().isEmpty() ? type->trimmed() : QStringLiteral("application/octet-stream");
}

QByteArray decoded(const QString& data)
{
    // The limit counts characters of text, not bytes: 4 * 1024 * 1024 = 4,194,304 characters
    // decode to at most 3,145,728 bytes. Text of exactly that length passes.
    if (data.size() > dataLimit)
        throw MCPError(QStringLiteral("data holds more than 4 MB of base64: send byte_size instead, PUT the bytes to upload_url, then call again with file"));
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Empty data decodes without an error, so emptiness is tested separately; a file sent this way
    // has at least one byte.
    if (!bytes || bytes.decoded.isEmpty())
        throw MCPError(QStringLiteral("data is not base64"));
    return bytes.decoded;
}

std::function<JSONValue(const MCPAnswers&)> fileAnswer(const Store& store, const QString& id)
{
    // Runs after the round, when the method that made it has finished, so the id is copied in. A
    // record the copy does not hold gives null.
    return [&store, id](const MCPAnswers& answers) {
        const std::optional<FileRecord> file = store.fetch<FileRecord>(id);
        return JSONValue::object({{QStringLiteral("added"), file ? answers.file(*file) : JSONValue()}});
    };
}

} // namespace

QCoro::Task<McpWrites::Edit> McpWrites::attachFile(JSONValue::Object arguments)
{
    const Scope s = scope();
    const std::optional<QString> data = optionalText(arguments, "data");
    const std::optional<std::int64_t> byteSize = givenWhole(arguments, "byte_size");
    const std::optional<QString> pending = optionalText(arguments, "file");
    // Counts the arguments present: data with byte_size gives 2 and none gives 0, both refused.
    // Since the other two branches return, data is certain to be set further down, where *data is
    // read without a check.
    if (int(data.has_value()) + int(byteSize.has_value()) + int(pending.has_value()) != 1)
        throw MCPError(QStringLiteral("Give exactly one of data, byte_size or file"));
    Edit edit;

    if (pending) {
        const FileRecord file = s.visible<FileRecord>(arguments, "file", "file");
        s.rights.need(s.listOf(file.listID), "write_tasks", QStringLiteral("attach files to its to-dos"));
        if (file.state != FileRecord::pending)
            throw MCPError(QStringLiteral("file: \"%1\" is attached already").arg(file.id));
        // The confirmation is awaited on the spot and no ids are set, so a failure surfaces as a
        // thrown error and not as a refusal found after the round.
        co_await engine_.confirmFile(file.id);
        edit.answer = fileAnswer(store_, file.id);
        co_return edit;
    }

    const TaskRecord task = s.writableTask(arguments, QStringLiteral("attach files to its to-dos"));
    const QString name = nonBlank(arguments, "name");
    const QString type = contentTypeOf(arguments);
    const QString id = engine_.newID();

    if (byteSize) {
        if (*byteSize == 0)
            throw MCPError(QStringLiteral("byte_size is 1 or more"));
        FileRecord file;
        file.id = id;
        file.taskID = task.id;
        file.listID = task.listID;
        file.uploaderID = s.me();
        file.name = name;
        file.contentType = type;
        file.byteSize = *byteSize;
        // Comes before the announcement, so a size over the limit is turned away before the server
        // hears of the file.
        engine_.limits().ensureFileSize(name, *byteSize);
        const AnnouncedFile announced = co_await engine_.announceFile(file);
        const QString upload = announced.uploadURL.toString(QUrl::FullyEncoded);
        edit.answer = [&store = store_, id, upload](const MCPAnswers& answers) {
            const std::optional<FileRecord> now = store.fetch<FileRecord>(id);
            return JSONValue::object({{QStringLiteral("id"), id}, {QStringLiteral("upload_url"), upload},
                {QStringLiteral("file"), now ? answers.file(*now) : JSONValue()}});
        };
        co_return edit;
    }

    // The bytes wait in a file of tf's own, named by the id, never by the
    // name the caller gave; it goes once the server has them.
    const QByteArray bytes = decoded(*data);
    const QString folder = uploads_;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(id);
    PrivateFile::write(path, bytes);
    // afterRound is not set yet, so if the engine throws, nothing else would remove the bytes;
    // they go here and the error is passed on.
    try {
        engine_.details().attachFile(task.id, path, type, id, name);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    edit.ids << id;
    edit.answer = fileAnswer(store_, id);
    edit.afterRound = [&store = store_, id, path] {
        // A record still pending may have bytes left to send, so the file stays. It goes when the
        // record is missing, as after a refusal the engine undid, or is past pending.
        const std::optional<FileRecord> file = store.fetch<FileRecord>(id);
        if (!file || file->state != FileRecord::pending)
            QFile::remove(path);
    };
    co_return edit;
}

McpWrites::Edit McpWrites::deleteFile(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const FileRecord file = s.visible<FileRecord>(arguments, "file", "file");
    s.rights.need(s.listOf(file.listID), "write_tasks", QStringLiteral("remove files from its to-dos"));
    engine_.pages().deletePageChild(file.taskID, PageBlock::Kind::file, file.id);
    Edit edit;
    edit.ids << file.id;
    // Only the id is kept, since the record has been deleted by the time the answer is built.
    edit.answer = [id = file.id](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("deleted"), id}}); };
    return edit;
}

} // namespace tf::cli
