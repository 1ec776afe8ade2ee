/*
 * Sends the chosen files to the importer that the source's id selects and returns what came of it.
 * importFiles checks the connection and the file list first, then takes one of three ways:
 * restoring the account's own backup, passing on raw bytes, or decoding each file as text. Reading
 * happens before the importer is called, so a bad file stops the import with nothing sent.
 */
#include "core/handoff/FileImport.h"

#include "core/agents/AccountFeatures.h"
#include "core/model/values/EngineError.h"
#include "core/net/FileAccessError.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tf::handoff {

namespace {

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileAccessError(path, file.errorString());
    return file.readAll();
}

ImportFile textFile(const QString& path)
{
    const QByteArray bytes = readWhole(path);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoding runs when the result becomes a QString, so hasError() has an answer only after
    // this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FileAccessError(path, QStringLiteral("it isn't UTF-8 text"));
    return ImportFile{QFileInfo(path).fileName(), std::move(text)};
}

QString counted(std::int64_t count, const char* word)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(word)
           + (count == 1 ? QString() : QStringLiteral("s"));
}

QCoro::Task<ImportResult> restoreOwnBackup(SyncEngine& engine, QString file, QUrl server, QString token)
{
    // The restore can outlast the engine, so `engine` must not be touched after the wait. The weak
    // pointer tells whether it still exists, and `still` then keeps it alive through the sync
    // round. An engine not owned by a shared_ptr would end in EngineStopped too.
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    QCoro::Task<Backup::Restored> restoring = Backup::restore(std::move(server), std::move(token), std::move(file));
    const Backup::Restored restored = co_await std::move(restoring);
    const std::shared_ptr<SyncEngine> still = alive.lock();
    if (!still)
        throw EngineStopped();
    QCoro::Task<void> round = still->sync(true);
    co_await std::move(round);
    co_return ImportResult{restored};
}

} // namespace

QString ImportResult::summary() const
{
    if (const auto* restored = std::get_if<Backup::Restored>(&outcome))
        return restored->summary();
    const ImportCounts& counts = std::get<ImportCounts>(outcome);
    return QStringLiteral("Imported ") + counted(counts.lists, "list") + QStringLiteral(" and ")
           + counted(counts.tasks, "to-do") + QLatin1Char('.');
}

QCoro::Task<ImportResult> importFiles(SyncEngine& engine, ImportSource source, QStringList files, QUrl server,
                                      QString token)
{
    if (engine.isOffline())
        throw EngineError::offline();
    if (files.isEmpty())
        throw EngineError::invalid(QStringLiteral("Choose the exported file first."));
    if (source.id == QLatin1String("tallyforge")) {
        QCoro::Task<ImportResult> restoring = restoreOwnBackup(engine, files.first(), std::move(server), std::move(token));
        co_return co_await std::move(restoring);
    }
    if (source.id == QLatin1String("vellumtask")) {
        QCoro::Task<ImportCounts> importing = agents::importVellumtask(engine, readWhole(files.first()));
        co_return ImportResult{co_await std::move(importing)};
    }
    // All files are read before the request is built: if the second of two fails, the first isn't
    // sent either.
    std::vector<ImportFile> texts;
    for (const QString& file : files)
        texts.push_back(textFile(file));
    QCoro::Task<ImportCounts> importing = agents::importFrom(engine, source.id, std::move(texts));
    co_return ImportResult{co_await std::move(importing)};
}

} // namespace tf::handoff
