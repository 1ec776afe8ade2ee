/*
 * Writes a small file through QSaveFile, which fills a temporary file and replaces the target on
 * commit, either directly or on the work pool.
 */
#include "core/media/CacheFiles.h"

#include "platform/async/WorkPool.h"
#include "platform/files/SaveFiles.h"

#include <QCoro/QCoroFuture>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace tf::CacheFiles {

bool writeNow(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // With the fallback, a folder that refuses the temporary file would have the target
    // overwritten in place, where readers could see a part.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return SaveFiles::commit(file);
}

QCoro::Task<bool> write(QString path, QByteArray bytes)
{
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QFuture<bool> written = QtConcurrent::run(&workPool(), [path, bytes] { return writeNow(path, bytes); });
    co_return co_await written;
}

} // namespace tf::CacheFiles
