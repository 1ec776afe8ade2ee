#pragma once

#include "platform/netwatch/NetworkPath.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tf {

// The kernel's links and default routes, as read from rtnetlink dumps, and
// the network path they make.
class RouteSnapshot {
public:
    struct Link {
        int index = 0;
        QString name;
        unsigned flags = 0;          // IFF_*
        unsigned short hardware = 0; // ARPHRD_*
    };

    // What one buffer of netlink messages brought.
    enum class Feed { more, done, failed };

    // Takes the RTM_NEWLINK and RTM_NEWROUTE messages of a buffer; other
    // messages are skipped, a truncated or malformed message is a failure.
    Feed feed(const QByteArray& buffer);

    void addLink(Link link) { links_.push_back(std::move(link)); }
    void addDefaultRoute(int interfaceIndex) { defaultRoutes_.push_back(interfaceIndex); }

    // Online when a default route leaves through an up, running, non-loopback
    // interface; the kinds are those of the interfaces such routes use.
    // `sysClassNet` is where the interfaces' sysfs entries live.
    NetworkPath path(const QString& sysClassNet) const;

    static NetworkPath::InterfaceType kindOf(const Link& link, const QString& sysClassNet);

private:
    bool takeLink(const char* data, std::size_t length);
    bool takeRoute(const char* data, std::size_t length);

    std::vector<Link> links_;
    std::vector<int> defaultRoutes_;
};

} // namespace tf
