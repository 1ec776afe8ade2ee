/*
 * Turns a byte stream into messages and back over two file descriptors. Reading takes four length
 * bytes, checks them against the cap, then takes the body; writing puts the same header before the
 * body. Both sides loop, because one system call may move only part of the bytes.
 */
#include "extensions/browser/NativeFrames.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tf::browser {

std::optional<QByteArray> NativeFrames::read()
{
    char lengthBytes[4];
    const std::size_t got = readFully(lengthBytes, sizeof lengthBytes);
    // No bytes at all is a normal end; one to three bytes mean a frame was cut short.
    if (got == 0)
        return std::nullopt;
    if (got < sizeof lengthBytes)
        throw FrameError(QStringLiteral("The input ended inside a frame's length."));
    std::uint32_t length = 0;
    std::memcpy(&length, lengthBytes, sizeof length);
    if (length > maximumLength)
        throw FrameError(QStringLiteral("A frame of %1 bytes is over the limit.").arg(length));
    QByteArray message(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (readFully(message.data(), length) < length)
        throw FrameError(QStringLiteral("The input ended inside a frame."));
    return message;
}

bool NativeFrames::write(const QByteArray& message)
{
    const QByteArray frame = header(static_cast<std::uint32_t>(message.size())) + message;
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(output_, frame.constData() + done, static_cast<std::size_t>(frame.size() - done));
        // A signal can interrupt the call before anything is written, so it is tried again and not
        // taken for a lost output.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray NativeFrames::header(std::uint32_t length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

std::size_t NativeFrames::readFully(char* into, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(input_, into + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace tf::browser
