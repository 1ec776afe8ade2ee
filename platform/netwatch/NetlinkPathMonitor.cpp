/*
 * Turns kernel change events into path reports. One long-lived, non-blocking socket merely signals
 * that something changed; each refresh then opens a second, short-lived socket, reads the link and
 * route tables through it into a RouteSnapshot and compares the resulting path with the last one.
 * Failures travel as PathMonitorError: start() lets them through, while onEvents() logs them and
 * leaves the last path standing until a later event.
 */
#include "platform/netwatch/NetlinkPathMonitor.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tf {

namespace {

// Closes the dump socket on every way out, including a throw from requestDump() or readDump().
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

PathMonitorError systemError(const char* what)
{
    return PathMonitorError(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
}

int openRouteSocket(unsigned groups, int extraType)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | extraType, NETLINK_ROUTE);
    if (fd < 0) {
        throw systemError("netlink socket");
    }
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        // Built before close(), which may overwrite the errno that the text is made from.
        const auto error = systemError("netlink bind");
        ::close(fd);
        throw error;
    }
    return fd;
}

void requestDump(int fd, unsigned short type, unsigned sequence)
{
    struct {
        nlmsghdr header;
        rtgenmsg body;
        char pad[3];
    } request {};
    // The length counts header and body but not the padding: 16 + 1 = 17 bytes.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    // No particular family, so one route dump covers both IPv4 and IPv6.
    request.body.rtgen_family = AF_UNSPEC;
    if (::send(fd, &request, request.header.nlmsg_len, 0) < 0) {
        throw systemError("netlink request");
    }
}

void readDump(int fd, RouteSnapshot& snapshot)
{
    std::array<char, 32768> buffer;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw systemError("netlink read");
        }
        // The bytes are wrapped, not copied, so feed() must take what it needs before the next
        // recv() overwrites the buffer.
        switch (snapshot.feed(QByteArray::fromRawData(buffer.data(), static_cast<qsizetype>(n)))) {
        case RouteSnapshot::Feed::done:
            return;
        case RouteSnapshot::Feed::failed:
            throw PathMonitorError(QStringLiteral("netlink dump: malformed or refused"));
        case RouteSnapshot::Feed::more:
            break;
        }
    }
}

} // namespace

NetlinkPathMonitor::NetlinkPathMonitor(QString sysClassNet, QObject* parent)
    : QObject(parent)
    , sysClassNet_(std::move(sysClassNet))
{
}

NetlinkPathMonitor::~NetlinkPathMonitor()
{
    stop();
}

void NetlinkPathMonitor::start(Handler handler)
{
    if (stopped_ || eventSocket_ >= 0) {
        return;
    }
    handler_ = std::move(handler);
    // Subscribed before the first read, so a change that happens during that read still raises an
    // event.
    eventSocket_ = openRouteSocket(RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE
            | RTMGRP_IPV6_ROUTE,
        SOCK_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(eventSocket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &NetlinkPathMonitor::onEvents);
    refresh();
}

void NetlinkPathMonitor::stop()
{
    stopped_ = true;
    handler_ = nullptr;
    // The notifier goes before its descriptor is closed, so it does not watch a closed or reused
    // number.
    notifier_.reset();
    if (eventSocket_ >= 0) {
        ::close(eventSocket_);
        eventSocket_ = -1;
    }
}

void NetlinkPathMonitor::onEvents()
{
    // The events only say that something changed; the tables are read again whole.
    std::array<char, 8192> buffer;
    // Drained until the non-blocking recv() has nothing more, so a burst costs one refresh.
    while (::recv(eventSocket_, buffer.data(), buffer.size(), 0) > 0) {
    }
    try {
        refresh();
    } catch (const PathMonitorError& error) {
        qWarning("network watching: %s", error.what());
    }
}

void NetlinkPathMonitor::refresh()
{
    const NetworkPath path = dump().path(sysClassNet_);
    // last_ starts empty, so the first refresh always reports.
    if (last_ == path) {
        return;
    }
    last_ = path;
    if (handler_) {
        handler_(path);
    }
}

RouteSnapshot NetlinkPathMonitor::dump() const
{
    FileDescriptor fd(openRouteSocket(0, 0));
    // If the kernel stays silent for one second, recv() fails and readDump() throws instead of
    // blocking the thread.
    timeval timeout {1, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    RouteSnapshot snapshot;
    requestDump(fd.get(), RTM_GETLINK, 1);
    readDump(fd.get(), snapshot);
    // Sent only after the link dump was read to its end, as both replies arrive on this socket.
    requestDump(fd.get(), RTM_GETROUTE, 2);
    readDump(fd.get(), snapshot);
    return snapshot;
}

} // namespace tf
