/*
 * Carries a signal between programs through writes to a shared file. post() rewrites the file, and
 * a watcher set up by observe() notices the change and queues the handler on the application's
 * thread. The content is never read; only the change matters.
 */
#include "platform/notify/FileNotification.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>

namespace tf::FileNotification {
namespace {

QString fileOf(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// Creates the file when missing so there is something to watch.
void ensureFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Append mode keeps whatever another program may have written between the check and this open.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void watch(const QString& path, std::function<void()> handler)
{
    // Owned by the application object, which ends the registration along with it.
    auto* watcher = new QFileSystemWatcher(QCoreApplication::instance());
    ensureFile(path);
    watcher->addPath(path);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, [watcher, path, handler](const QString&) {
        // A replaced or removed file drops out of the watch list.
        if (!watcher->files().contains(path)) {
            // A path can be added only while the file exists, so it is created again first.
            ensureFile(path);
            watcher->addPath(path);
        }
        // Queued so that the handler runs from the event loop, after the file is watched again.
        QMetaObject::invokeMethod(watcher, handler, Qt::QueuedConnection);
    });
}

} // namespace

bool post(const QString& folder, const QString& name)
{
    const QString path = fileOf(folder, name);
    QDir().mkpath(folder);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray stamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    return file.write(stamp) == stamp.size();
}

void observe(const QString& folder, const QString& name, std::function<void()> handler)
{
    auto* app = QCoreApplication::instance();
    // Without an application there is no event loop to deliver on, so nothing is registered.
    if (!app)
        return;
    const QString path = fileOf(folder, name);
    // On the main thread the watch is in place before the call returns; from another thread it
    // starts once the main loop gets to it.
    if (QThread::currentThread() == app->thread()) {
        watch(path, std::move(handler));
        return;
    }
    QMetaObject::invokeMethod(app, [path, handler = std::move(handler)] { watch(path, handler); },
        Qt::QueuedConnection);
}

} // namespace tf::FileNotification
