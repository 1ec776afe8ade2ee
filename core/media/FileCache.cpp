/*
 * Turns a file or user record into a relative key, looks for that key under the cache folder and,
 * on a miss, downloads it there. file and avatar differ only in the key and in how the fetch gets
 * its address; both go through load, which joins callers of the same key, then run, which reports
 * the outcome, and place, which writes the disk. The map of loads in flight is the state they
 * share. A download holds weak pointers to the cache, so it can finish after the cache is gone.
 */
#include "core/media/FileCache.h"

#include "core/media/Avatars.h"
#include "core/model/values/EngineError.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/ByteTransfer.h"
#include "core/net/FileAccessError.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace tf {

namespace {

std::shared_ptr<FileCache>& sharedSlot()
{
    // Handed out by reference, so that shared and setShared assign to this one slot.
    static std::shared_ptr<FileCache> cache;
    return cache;
}

// Atomic on one file system: the destination is either the old file or the
// new one, never missing.
void renameOver(const QString& from, const QString& to)
{
    // Unlike QFile::rename, which refuses an existing target, the POSIX rename replaces it in one
    // step. The encoded names are temporaries that live until the call has returned.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw FileAccessError(to, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

FileCache::FileCache(QString directory) : directory_(std::move(directory))
{
    QDir().mkpath(directory_);
}

std::shared_ptr<FileCache> FileCache::create(std::optional<QString> directory)
{
    // The constructor is private, so make_shared cannot reach it. The cache must be owned by a
    // shared_ptr, because load passes weak_from_this to run.
    return std::shared_ptr<FileCache>(new FileCache(directory.value_or(defaultDirectory())));
}

std::shared_ptr<FileCache> FileCache::shared()
{
    std::shared_ptr<FileCache>& cache = sharedSlot();
    if (!cache)
        cache = create();
    return cache;
}

void FileCache::setShared(std::shared_ptr<FileCache> cache)
{
    sharedSlot() = std::move(cache);
}

QString FileCache::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tallyforge");
}

bool FileCache::usableKey(const QString& key)
{
    if (key.startsWith(QLatin1Char('/')) || key.contains(QChar(0)))
        return false;
    // split keeps empty parts, so "a//b" gives "a", "", "b", and "a/" ends in an empty part; both
    // are refused, as is an empty key. onDisk and load join the key to the folder unchecked and
    // rely on this test.
    const QStringList parts = key.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

std::optional<QString> FileCache::fileKey(const FileRecord& file)
{
    // Only the name has its slashes changed: "notes/2024.txt" of f1 becomes
    // "files/f1/notes-2024.txt". The id in the path keeps files of the same name apart.
    QString name = file.name;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString key = QStringLiteral("files/") + file.id + QLatin1Char('/') + name;
    return usableKey(key) ? std::optional(key) : std::nullopt;
}

std::optional<QString> FileCache::onDisk(const QString& key) const
{
    // Reads only the folder name, which is set once in the constructor, and the disk; that is why
    // the cached lookups need no lock.
    const QString path = QDir(directory_).filePath(key);
    return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
}

std::optional<QString> FileCache::cachedFile(const FileRecord& file) const
{
    const std::optional<QString> key = fileKey(file);
    return key ? onDisk(*key) : std::nullopt;
}

std::optional<QString> FileCache::cachedAvatar(const UserRecord& user) const
{
    if (!user.avatarKey || !usableKey(*user.avatarKey))
        return std::nullopt;
    return onDisk(*user.avatarKey);
}

QCoro::Task<QString> FileCache::file(FileRecord file, SyncEngine& engine)
{
    const std::optional<QString> key = fileKey(file);
    if (!key)
        throw EngineError::notFound(file.id);
    // The fetch may still be running when the caller's reference is no longer valid, so it keeps a
    // weak pointer and locks it for as long as it runs.
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    Fetch fetch = [alive, id = file.id](QString partial) -> QCoro::Task<void> {
        const std::shared_ptr<SyncEngine> engine = alive.lock();
        if (!engine)
            throw EngineStopped();
        // Held in locals: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<QUrl> asking = engine->downloadURL(id);
        const QUrl from = co_await std::move(asking);
        QCoro::Task<void> download = ByteTransfer::download(from, partial);
        co_await std::move(download);
    };
    QCoro::Task<QString> loading = load(*key, std::move(fetch));
    co_return co_await std::move(loading);
}

QCoro::Task<std::optional<QString>> FileCache::avatar(UserRecord user, SyncEngine& engine)
{
    if (!user.avatarKey || !usableKey(*user.avatarKey))
        co_return std::nullopt;
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    Fetch fetch = [alive, id = user.id](QString partial) -> QCoro::Task<void> {
        const std::shared_ptr<SyncEngine> engine = alive.lock();
        if (!engine)
            throw EngineStopped();
        QCoro::Task<std::optional<QUrl>> asking = media::avatarURL(*engine, id);
        const std::optional<QUrl> from = co_await std::move(asking);
        // avatarURL reports being offline as no address too, so a missing picture offline ends
        // here as notFound, whereas file passes on the engine's own Offline error.
        if (!from)
            throw EngineError::notFound(id);
        QCoro::Task<void> download = ByteTransfer::download(*from, partial);
        co_await std::move(download);
    };
    QCoro::Task<QString> loading = load(*user.avatarKey, std::move(fetch));
    co_return co_await std::move(loading);
}

QCoro::Task<QString> FileCache::load(QString key, Fetch fetch)
{
    if (const std::optional<QString> hit = onDisk(key))
        co_return *hit;
    std::shared_ptr<JoinedLoad<QString>> joined;
    if (const auto it = inFlight_.find(key); it != inFlight_.end()) {
        joined = it->second;
    } else {
        joined = std::make_shared<JoinedLoad<QString>>();
        // Entered before run starts, because a QCoro task runs at once up to its first suspension:
        // a fetch that fails immediately would otherwise look for its entry before it was there,
        // and the finished load would stay in the map.
        inFlight_[key] = joined;
        // The returned task is dropped on purpose; a QCoro coroutine runs on without it. The
        // destination is worked out here so that run does not need the cache for it.
        run(weak_from_this(), key, QDir(directory_).filePath(key), std::move(fetch), joined);
    }
    QCoro::Task<QString> waiting = joined->wait();
    co_return co_await std::move(waiting);
}

QCoro::Task<void> FileCache::run(std::weak_ptr<FileCache> weak, QString key, QString destination, Fetch fetch,
                                 std::shared_ptr<JoinedLoad<QString>> joined)
{
    std::optional<QString> placed;
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> placing = place(destination, std::move(fetch));
        placed = co_await std::move(placing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing is remembered of a failure: the next call starts afresh.
    if (const std::shared_ptr<FileCache> cache = weak.lock()) {
        // The entry goes before the waiters are told, so one that asks again at once starts a new
        // load instead of joining this finished one. The comparison keeps run from removing
        // another load's entry.
        if (const auto it = cache->inFlight_.find(key); it != cache->inFlight_.end() && it->second == joined)
            cache->inFlight_.erase(it);
    }
    if (failure)
        joined->fail(failure);
    else
        joined->finish(*placed);
}

QCoro::Task<QString> FileCache::place(QString destination, Fetch fetch)
{
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileAccessError(folder, QStringLiteral("the folder could not be made"));
    // Being in the destination's folder keeps the rename on one file system, and the fresh id
    // keeps two placements of the same file from writing to one partial file.
    const QString partial = QDir(folder).filePath(QLatin1Char('.') + UUIDv7::generate(QDateTime::currentDateTimeUtc())
                                                  + QStringLiteral(".partial"));
    std::exception_ptr failure;
    try {
        // fetch is a parameter of this coroutine and so outlives the await; a coroutine lambda
        // reads its captures from that object, not from its own frame.
        QCoro::Task<void> fetching = fetch(partial);
        co_await std::move(fetching);
        renameOver(partial, destination);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs on both paths: after a failure it deletes what was written, and after the rename
    // nothing is left under this name.
    QFile::remove(partial);
    if (failure)
        std::rethrow_exception(failure);
    co_return destination;
}

} // namespace tf
