#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace tf {

// Writing the caches' small files off the main thread.
namespace CacheFiles {

// Replaces the file atomically: a reader sees the old content or the new,
// never a part. False when the folder or the file cannot be written.
bool writeNow(const QString& path, const QByteArray& bytes);
QCoro::Task<bool> write(QString path, QByteArray bytes);

} // namespace CacheFiles
} // namespace tf
