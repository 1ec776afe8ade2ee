/*
 * Carries SIGINT and SIGTERM from a signal handler into the Qt event loop. The handler writes the
 * signal number as one byte into a socket pair, the notifier wakes on the other end, and drain()
 * emits stopRequested for each byte. The handler finds its end through the global writeEnd, which
 * also marks that an instance exists. So the constructor sets it before installing the handlers,
 * and the destructor restores the defaults before clearing it and closing the descriptors.
 */
#include "platform/process/StopSignals.h"

#include "platform/error/TfError.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tf {

namespace {

// A signal handler may only write to a descriptor, so the signal number
// goes through a socket pair that the event loop watches.
std::atomic<int> writeEnd{-1};

constexpr int stopSignals[] = {SIGINT, SIGTERM};

extern "C" void onStopSignal(int signalNumber)
{
    // The calls below may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const int fd = writeEnd.load();
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    // A second Ctrl-C ends the program at once, should the stop hang.
    ::signal(signalNumber, SIG_DFL);
    errno = saved;
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signalNumber, &action, nullptr) != 0)
        throw TfError(QStringLiteral("cannot install a handler for signal %1: %2")
                          .arg(signalNumber)
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (writeEnd.load() >= 0)
        throw TfError(QStringLiteral("stop signals are already handled"));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        throw TfError(QStringLiteral("cannot make the stop-signal pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    writeEnd.store(fds_[1]);
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::drain);
    for (const int signalNumber : stopSignals)
        setHandler(signalNumber, onStopSignal);
}

StopSignals::~StopSignals()
{
    for (const int signalNumber : stopSignals)
        ::signal(signalNumber, SIG_DFL);
    writeEnd.store(-1);
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void StopSignals::drain()
{
    unsigned char byte = 0;
    // The descriptor is non-blocking: once the pair is empty the read fails and the loop ends, so
    // several signals can be handled in one wake-up.
    while (::read(fds_[0], &byte, 1) == 1)
        emit stopRequested(byte);
}

} // namespace tf
