/*
 * Replaces a file's contents in one step, so a reader finds either the old bytes or the new ones,
 * and reports a failed write as a CliError with the system's reason.
 */
#include "cli/PrivateFile.h"

#include "cli/CliError.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tf::cli {

// Whole or not at all: a temporary file of mode 0600 beside the target,
// flushed to disk, then renamed over it.
void PrivateFile::write(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData());
    // The unlink above removes what an interrupted run left behind; with that file in place O_EXCL
    // would fail here.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw CliError(QStringLiteral("Could not write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    // close and unlink can change errno, so the reason for a failed write or fsync is kept first.
    const int saved = errno;
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        const int why = ok ? errno : saved;
        ::unlink(temporary.constData());
        throw CliError(QStringLiteral("Could not write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(why))));
    }
}

} // namespace tf::cli
