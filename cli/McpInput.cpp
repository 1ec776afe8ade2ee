/*
 * Turns the bytes of a file descriptor into line signals on the Qt event loop. The notifier wakes
 * readSome, which reads until nothing is left and passes each chunk to take. What take cannot
 * finish stays in pending_ for the next chunk, and dropping_ carries the skipping of an overlong
 * line across chunks in the same way.
 */
#include "cli/McpInput.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tf::cli {

McpInput::McpInput(int fd, QObject* parent) : QObject(parent), fd_(fd)
{
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSome(); });
    // A file or /dev/null as input is always readable: the first read finds out.
    QTimer::singleShot(0, this, [this] { readSome(); });
}

McpInput::~McpInput() = default;

void McpInput::readSome()
{
    if (done_)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            take(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more for now; the notifier calls again when bytes arrive.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        break;
    }
    done_ = true;
    // A descriptor at its end stays readable, so the notifier would fire without pause.
    notifier_->setEnabled(false);
    // A last line without a line break still counts, unless it is being dropped.
    if (!pending_.isEmpty() && !dropping_)
        emit line(std::exchange(pending_, {}));
    emit finished();
}

void McpInput::take(const char* data, qsizetype size)
{
    qsizetype start = 0;
    while (start < size) {
        const char* end = static_cast<const char*>(memchr(data + start, '\n', static_cast<size_t>(size - start)));
        const qsizetype stop = end ? end - data : size;
        if (!dropping_) {
            pending_.append(data + start, stop - start);
            if (pending_.size() > lineCap) {
                pending_.clear();
                pending_.squeeze();
                dropping_ = true;
                emit overlong();
            }
        }
        if (!end)
            return;
        if (!dropping_) {
            QByteArray whole = std::exchange(pending_, {});
            if (whole.endsWith('\r'))
                whole.chop(1);
            emit line(whole);
        }
        dropping_ = false;
        start = stop + 1;
    }
}

} // namespace tf::cli
