/*
 * Parses raw rtnetlink dumps into links and default-route interfaces, then works out the network
 * path from the two. feed() splits a buffer into messages and passes them to takeLink() and
 * takeRoute(), which add to the snapshot across calls. path() joins both lists by interface index,
 * so both dumps must be fed before it is asked, in either order. Structures are copied out with
 * memcpy because the buffer promises no alignment, and every length is checked before it is used.
 */
#include "platform/netwatch/RouteSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstring>

namespace tf {

namespace {

// Netlink pads messages and attributes to four bytes: 5 becomes 8, while 8 stays 8.
constexpr std::size_t align4(std::size_t n)
{
    return (n + 3) & ~std::size_t(3);
}

// Walks the rtattr list of one message body; calls fn(type, payload, payloadLength).
// False when an attribute runs past the end.
template<typename Fn>
bool forEachAttribute(const char* data, std::size_t length, Fn fn)
{
    std::size_t offset = 0;
    while (offset + sizeof(rtattr) <= length) {
        rtattr attribute;
        std::memcpy(&attribute, data + offset, sizeof attribute);
        // rta_len includes the attribute's own header. A smaller value would underflow the payload
        // length below, and zero would keep the loop from advancing.
        if (attribute.rta_len < sizeof(rtattr) || offset + attribute.rta_len > length) {
            return false;
        }
        fn(attribute.rta_type, data + offset + sizeof(rtattr), attribute.rta_len - sizeof(rtattr));
        // The stored length leaves out the padding: an attribute of length 9 has 5 payload bytes,
        // and the next one starts 12 bytes on.
        offset += align4(attribute.rta_len);
    }
    return true;
}

// On a short payload this returns false and leaves out unchanged, so the caller keeps its earlier
// value.
bool readInt(const char* payload, std::size_t length, int& out)
{
    if (length < sizeof(std::uint32_t)) {
        return false;
    }
    std::uint32_t value;
    std::memcpy(&value, payload, sizeof value);
    out = static_cast<int>(value);
    return true;
}

bool fileHolds(const QString& path, const QByteArray& line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Compares whole lines, so a longer line that merely contains the text does not match. A file
    // that cannot be opened counts as not holding it.
    return file.readAll().split('\n').contains(line);
}

} // namespace

RouteSnapshot::Feed RouteSnapshot::feed(const QByteArray& buffer)
{
    const char* data = buffer.constData();
    const std::size_t size = static_cast<std::size_t>(buffer.size());
    std::size_t offset = 0;
    while (offset + sizeof(nlmsghdr) <= size) {
        nlmsghdr header;
        std::memcpy(&header, data + offset, sizeof header);
        if (header.nlmsg_len < sizeof(nlmsghdr) || offset + header.nlmsg_len > size) {
            return Feed::failed;
        }
        const char* body = data + offset + sizeof(nlmsghdr);
        const std::size_t bodyLength = header.nlmsg_len - sizeof(nlmsghdr);
        switch (header.nlmsg_type) {
        case NLMSG_DONE:
            // Ends the whole dump, not just this buffer; anything after it is ignored.
            return Feed::done;
        case NLMSG_ERROR:
            return Feed::failed;
        case RTM_NEWLINK:
            if (!takeLink(body, bodyLength)) {
                return Feed::failed;
            }
            break;
        case RTM_NEWROUTE:
            if (!takeRoute(body, bodyLength)) {
                return Feed::failed;
            }
            break;
        default:
            break;
        }
        offset += align4(header.nlmsg_len);
    }
    // A buffer must end exactly on a message boundary. Leftover bytes too few for a header mean
    // failure, while an empty buffer simply asks for more.
    return offset == size ? Feed::more : Feed::failed;
}

bool RouteSnapshot::takeLink(const char* data, std::size_t length)
{
    if (length < sizeof(ifinfomsg)) {
        return false;
    }
    ifinfomsg info;
    std::memcpy(&info, data, sizeof info);
    Link link;
    link.index = info.ifi_index;
    link.flags = info.ifi_flags;
    link.hardware = info.ifi_type;
    const std::size_t skip = NLMSG_ALIGN(sizeof(ifinfomsg));
    if (length < skip) {
        return false;
    }
    const bool ok = forEachAttribute(data + skip, length - skip, [&](unsigned short type, const char* payload, std::size_t n) {
        if (type == IFLA_IFNAME) {
            // Stops at the terminating null or at the payload's end, whichever comes first, and
            // copies the name out of the caller's buffer.
            link.name = QString::fromUtf8(payload, static_cast<qsizetype>(strnlen(payload, n)));
        }
    });
    // Added only after all attributes were walked, so a malformed message leaves no half-read link
    // behind.
    if (ok) {
        links_.push_back(std::move(link));
    }
    return ok;
}

bool RouteSnapshot::takeRoute(const char* data, std::size_t length)
{
    if (length < sizeof(rtmsg)) {
        return false;
    }
    rtmsg route;
    std::memcpy(&route, data, sizeof route);
    const std::size_t skip = NLMSG_ALIGN(sizeof(rtmsg));
    if (length < skip) {
        return false;
    }
    // The header's table field holds only eight bits; an RTA_TABLE attribute, when present,
    // replaces it with the full number.
    int table = route.rtm_table;
    std::vector<int> outputs;
    bool ok = forEachAttribute(data + skip, length - skip, [&](unsigned short type, const char* payload, std::size_t n) {
        int value = 0;
        if (type == RTA_TABLE && readInt(payload, n, value)) {
            table = value;
        } else if (type == RTA_OIF && readInt(payload, n, value)) {
            outputs.push_back(value);
        } else if (type == RTA_MULTIPATH) {
            // A multipath route lists its next hops back to back, each with its own length that
            // also covers nested attributes. A bad length ends the list but keeps the hops already
            // read.
            std::size_t at = 0;
            while (at + sizeof(rtnexthop) <= n) {
                rtnexthop hop;
                std::memcpy(&hop, payload + at, sizeof hop);
                if (hop.rtnh_len < sizeof(rtnexthop) || at + hop.rtnh_len > n) {
                    break;
                }
                if ((hop.rtnh_flags & RTNH_F_LINKDOWN) == 0) {
                    outputs.push_back(hop.rtnh_ifindex);
                }
                at += align4(hop.rtnh_len);
            }
        }
    });
    if (!ok) {
        return false;
    }
    // A zero prefix length matches every destination. The unicast test leaves out routes that
    // reject or drop traffic, and default routes from any table but the local one count.
    const bool isDefault = route.rtm_dst_len == 0 && route.rtm_type == RTN_UNICAST && table != RT_TABLE_LOCAL
        && (route.rtm_flags & RTNH_F_LINKDOWN) == 0;
    if (isDefault) {
        // An interface may appear twice, for instance through IPv4 and IPv6; path() only searches
        // the list, so that does no harm.
        defaultRoutes_.insert(defaultRoutes_.end(), outputs.begin(), outputs.end());
    }
    return true;
}

NetworkPath RouteSnapshot::path(const QString& sysClassNet) const
{
    NetworkPath path;
    for (const Link& link : links_) {
        const bool carriesDefault = std::find(defaultRoutes_.begin(), defaultRoutes_.end(), link.index) != defaultRoutes_.end();
        // Up means enabled by the administrator, running means operational; an enabled port with
        // its cable pulled fails the second test.
        const bool usable = (link.flags & IFF_UP) && (link.flags & IFF_RUNNING);
        if (!carriesDefault || !usable) {
            continue;
        }
        const auto kind = kindOf(link, sysClassNet);
        path.interfaceTypes.insert(kind);
        // Loopback is listed among the types but cannot satisfy the path: a default route through
        // it alone gives {loopback} and satisfied = false.
        if (kind != NetworkPath::InterfaceType::loopback) {
            path.satisfied = true;
        }
    }
    return path;
}

NetworkPath::InterfaceType RouteSnapshot::kindOf(const Link& link, const QString& sysClassNet)
{
    using Type = NetworkPath::InterfaceType;
    if (link.flags & IFF_LOOPBACK) {
        return Type::loopback;
    }
    // A name from the kernel never holds "/", but a hostile one must not walk sysfs.
    if (link.name.isEmpty() || link.name.contains(QLatin1Char('/')) || link.name == QLatin1String("..")
        || link.name == QLatin1String(".")) {
        return Type::other;
    }
    const QString entry = sysClassNet + QLatin1Char('/') + link.name;
    // Asked before the hardware type, because Wi-Fi interfaces usually report Ethernet hardware
    // too and would otherwise pass for wired. The cellular test comes earlier for the same reason.
    if (QFileInfo(entry + QLatin1String("/wireless")).isDir() || QFileInfo(entry + QLatin1String("/phy80211")).exists()) {
        return Type::wifi;
    }
    if (fileHolds(entry + QLatin1String("/uevent"), "DEVTYPE=wwan") || link.name.startsWith(QLatin1String("wwan"))) {
        return Type::cellular;
    }
    if (link.hardware == ARPHRD_ETHER) {
        return Type::wiredEthernet;
    }
    return Type::other;
}

} // namespace tf
