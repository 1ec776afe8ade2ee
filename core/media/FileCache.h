#pragma once

#include "core/media/JoinedLoad.h"
#include "core/model/records/FileRecord.h"
#include "core/model/records/UserRecord.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tf {

class SyncEngine;

// Local copies of attached files and of people's pictures, each downloaded
// once into the cache folder and then served from disk. However many
// callers ask for one entry at once, one download runs and all get its
// outcome. Bytes arrive in a hidden partial file beside the destination and
// are renamed over it only when complete, so a failure leaves nothing new
// and an older copy whole. Single-threaded, except cachedFile and
// cachedAvatar, which any thread may call.
class FileCache : public std::enable_shared_from_this<FileCache> {
public:
    // Fills the partial file it is given, or throws.
    using Fetch = std::function<QCoro::Task<void>(QString partialPath)>;

    // Defaults to the "Tallyforge" folder of the user's cache; the folder is
    // made when missing (a failure shows later, in each operation).
    static std::shared_ptr<FileCache> create(std::optional<QString> directory = std::nullopt);
    static std::shared_ptr<FileCache> shared();
    // Puts another cache in the shared one's place (tests keep theirs in a
    // temporary folder); none makes the default one again on next use.
    static void setShared(std::shared_ptr<FileCache> cache);
    static QString defaultDirectory();

    const QString& directory() const { return directory_; }

    // "files/<id>/<name with each "/" made "-">"; none when that is not a
    // usable key.
    static std::optional<QString> fileKey(const FileRecord& file);
    // A relative path that stays below the folder: no leading "/", no
    // empty, "." or ".." part, no NUL.
    static bool usableKey(const QString& key);

    // The local copy, downloaded when missing. EngineError::notFound with the
    // file id when the file has no usable key; the download's errors as
    // they are.
    QCoro::Task<QString> file(FileRecord file, SyncEngine& engine);
    // None when the person has no picture key or an unusable one; otherwise
    // the local copy, downloaded when missing (EngineError::notFound with
    // the person's id when no address can be had).
    QCoro::Task<std::optional<QString>> avatar(UserRecord user, SyncEngine& engine);
    // Only what is on disk; never downloads.
    std::optional<QString> cachedFile(const FileRecord& file) const;
    std::optional<QString> cachedAvatar(const UserRecord& user) const;
    bool isLoading(const QString& key) const { return inFlight_.count(key) > 0; }

    // Fetches into a hidden partial file in the destination's folder and
    // renames it over the destination; the partial file never outlives the
    // call.
    static QCoro::Task<QString> place(QString destination, Fetch fetch);

private:
    explicit FileCache(QString directory);

    QCoro::Task<QString> load(QString key, Fetch fetch);
    static QCoro::Task<void> run(std::weak_ptr<FileCache> weak, QString key, QString destination, Fetch fetch,
                                 std::shared_ptr<JoinedLoad<QString>> joined);
    std::optional<QString> onDisk(const QString& key) const;

    QString directory_;
    std::map<QString, std::shared_ptr<JoinedLoad<QString>>> inFlight_;
};

} // namespace tf
