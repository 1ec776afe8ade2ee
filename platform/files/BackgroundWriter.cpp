#include "platform/files/BackgroundWriter.h"

#include "platform/files/SaveFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tf {
namespace {

void logFailure(const TfError& error)
{
    qWarning("not saved: %s", error.what());
}

std::unique_ptr<BackgroundWriter>& sharedWriter()
{
    static std::unique_ptr<BackgroundWriter> writer;
    return writer;
}

void endSharedWriter()
{
    sharedWriter().reset();
}

TfError failure(const QString& path, const QString& reason)
{
    return TfError(QStringLiteral("%1 was not written: %2").arg(path, reason));
}

} // namespace

BackgroundWriter::BackgroundWriter() : BackgroundWriter(logFailure) {}

BackgroundWriter::BackgroundWriter(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)), thread_([this] { run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
}

BackgroundWriter& BackgroundWriter::shared()
{
    std::unique_ptr<BackgroundWriter>& writer = sharedWriter();
    if (!writer) {
        writer = std::make_unique<BackgroundWriter>();
        qAddPostRoutine(endSharedWriter);
    }
    return *writer;
}

void BackgroundWriter::writeFile(const QString& path, QByteArray bytes, QFileDevice::Permissions permissions)
{
    Job job;
    job.path = path;
    job.bytes = std::move(bytes);
    job.permissions = permissions;
    enqueue(std::move(job));
}

std::optional<QByteArray> BackgroundWriter::pendingFile(const QString& path) const
{
    const auto names = [&](const Job& job) { return job.key.isEmpty() && job.path == path; };
    std::lock_guard guard(lock_);
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), names);
    if (waiting != waiting_.end())
        return waiting->bytes;
    if (writing_ && names(*writing_))
        return writing_->bytes;
    return std::nullopt;
}

void BackgroundWriter::setValue(QSettings& memory, const QString& key, const QVariant& value)
{
    memory.setValue(key, value);
    // Its deferred write would run on this thread; the copy stands in for it.
    QCoreApplication::removePostedEvents(&memory, QEvent::UpdateRequest);
    Job job;
    job.path = memory.fileName();
    job.key = key;
    job.format = memory.format();
    job.value = value;
    enqueue(std::move(job));
}

void BackgroundWriter::flush()
{
    std::unique_lock guard(lock_);
    done_.wait(guard, [this] { return waiting_.empty() && !writing_; });
}

// A newer value goes behind everything asked before it, in place of the
// older one still waiting.
void BackgroundWriter::enqueue(Job job)
{
    {
        std::lock_guard guard(lock_);
        const auto same = std::find_if(waiting_.begin(), waiting_.end(),
            [&](const Job& each) { return each.path == job.path && each.key == job.key; });
        if (same != waiting_.end())
            waiting_.erase(same);
        waiting_.push_back(std::move(job));
    }
    asked_.notify_one();
}

void BackgroundWriter::run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        asked_.wait(guard, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        writing_ = std::move(waiting_.front());
        waiting_.pop_front();
        guard.unlock();
        perform(*writing_);
        guard.lock();
        writing_.reset();
        done_.notify_all();
    }
}

void BackgroundWriter::perform(const Job& job)
{
    try {
        if (job.key.isEmpty())
            writeWhole(job);
        else
            writeKey(job);
    } catch (const TfError& error) {
        onFailure_(error);
    }
}

void BackgroundWriter::writeWhole(const Job& job)
{
    QSaveFile file(job.path);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(job.path, file.errorString());
    file.setPermissions(job.permissions);
    if (file.write(job.bytes) != job.bytes.size() || !SaveFiles::commit(file))
        throw failure(job.path, file.errorString());
}

// Qt's own QSettings of this path would hold the lock on the process's shared
// copy of its keys through the write: a QSettings over a copy of the file has
// a shared copy of its own, and the finished copy replaces the file.
void BackgroundWriter::writeKey(const Job& job)
{
    // Its folder is made first, as Qt makes it for the file's first write.
    if (!QDir().mkpath(QFileInfo(job.path).absolutePath()))
        throw failure(job.path, QStringLiteral("its folder could not be made"));
    // Qt takes this lock around its own writes of the file, here and in other
    // processes, so that none of them runs between the copy and the rename.
    QLockFile fileLock(job.path + QStringLiteral(".lock"));
    if (!fileLock.lock())
        throw failure(job.path, QStringLiteral("its lock file could not be taken"));
    const QString copy = QStringLiteral("%1.%2-%3.writing")
                             .arg(job.path)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++copies_);
    QFile::remove(copy);
    if (QFileInfo::exists(job.path) && !QFile::copy(job.path, copy))
        throw failure(job.path, QStringLiteral("it could not be copied"));
    QSettings::Status status = QSettings::NoError;
    {
        QSettings settings(copy, job.format);
        settings.setValue(job.key, job.value);
        settings.sync();
        status = settings.status();
    }
    if (status != QSettings::NoError) {
        QFile::remove(copy);
        throw failure(job.path, QStringLiteral("its copy could not be written"));
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(job.path).constData()) != 0) {
        const int error = errno;
        QFile::remove(copy);
        throw failure(job.path, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace tf
