/*
 * Grows a write-ahead log's file with synced zeros before the log needs the room. wants() compares
 * the size last seen with the end of the log, and grow() then measures the file, extends it and
 * remembers the new size. A failure is remembered too, and from then on wants() says no.
 */
#include "platform/sql/LogAhead.h"

#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace tf::sql {

namespace {

// The log's header, and each frame's before its page.
constexpr std::int64_t logHeaderBytes = 32;
constexpr std::int64_t frameHeaderBytes = 24;

bool writeZeros(int fd, std::int64_t from, std::int64_t to)
{
    static const std::vector<char> zeros(1024 * 1024, '\0');
    // A write may be cut short, so the loop goes on from where it stopped. A result of zero counts
    // as failure, since repeating it might never end.
    while (from < to) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(to - from, static_cast<std::int64_t>(zeros.size())));
        const ssize_t written = ::pwrite(fd, zeros.data(), n, from);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        from += written;
    }
    // The sync also brings the new file size to the disk, so later commits inside this range need
    // not.
    return ::fdatasync(fd) == 0;
}

} // namespace

LogAhead::LogAhead(QString logPath, int pageBytes, std::int64_t boundBytes)
    : path_(std::move(logPath)), frameBytes_(frameHeaderBytes + pageBytes), bound_(boundBytes)
{
}

std::int64_t LogAhead::logEnd(int logPages) const
{
    return logHeaderBytes + static_cast<std::int64_t>(logPages) * frameBytes_;
}

std::int64_t LogAhead::step(std::int64_t logEnd)
{
    return std::clamp(logEnd, leastStep, mostStep);
}

bool LogAhead::wants(int logPages) const
{
    const std::int64_t end = logEnd(logPages);
    // known_ starts at 0, so the first call asks for growth if the bound is above zero.
    return !failed_ && known_ < bound_ && known_ - end < step(end);
}

void LogAhead::grow(int logPages)
{
    const std::int64_t end = logEnd(logPages);
    const int fd = ::open(path_.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0)
            ::close(fd);
        failed_ = true;
        qWarning("tf.sql: the log %s cannot be grown ahead: %s", qPrintable(path_), std::strerror(errno));
        return;
    }
    // Past the file's end only: every frame lies before it.
    const std::int64_t size = info.st_size;
    // Aims two steps ahead, while wants() asks again once less than one is left. With 4096-byte
    // pages, 100 frames end at 32 + 100 * 4120 = 412032, which is also the step, so the target is
    // 1236096 unless the bound is lower.
    const std::int64_t target = std::min(bound_, end + 2 * step(end));
    if (size < target && !writeZeros(fd, size, target)) {
        failed_ = true;
        qWarning("tf.sql: the log %s cannot be grown ahead: %s", qPrintable(path_), std::strerror(errno));
    }
    ::close(fd);
    known_ = std::max(size, target);
}

} // namespace tf::sql
