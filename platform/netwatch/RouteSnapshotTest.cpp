/*
 * Hands hand-built rtnetlink messages to RouteSnapshot and checks the path it makes of them, so no
 * real interface or kernel answer is involved. Messages appends links, routes and the end message
 * to one buffer, which a test passes to feed() before it asks path(). The refusal test damages
 * copies of a valid buffer, and the sysfs test leaves netlink out and calls kindOf() on links
 * whose entries lie in a temporary directory.
 */
#include "platform/netwatch/RouteSnapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstring>

namespace tf {
namespace {

using Type = NetworkPath::InterfaceType;

// Netlink messages built by hand, as the kernel lays them out.
class Messages {
public:
    void link(int index, const char* name, unsigned flags, unsigned short hardware)
    {
        ifinfomsg info {};
        info.ifi_index = index;
        info.ifi_flags = flags;
        info.ifi_type = hardware;
        QByteArray body = raw(info);
        // The name's closing zero is part of the payload: "eth0" gives 5 bytes, which QByteArray
        // would otherwise count as 4.
        body += attribute(IFLA_IFNAME, QByteArray(name) + '\0');
        message(RTM_NEWLINK, body);
    }
    void route(unsigned char dstLength, unsigned char type, int table, int outputInterface)
    {
        rtmsg route {};
        route.rtm_family = AF_INET;
        route.rtm_dst_len = dstLength;
        route.rtm_type = type;
        // The header leaves the table unspecified, so the number is found only in the RTA_TABLE
        // attribute below, which has 32 bits for it where this field has 8.
        route.rtm_table = RT_TABLE_UNSPEC;
        QByteArray body = raw(route);
        body += attribute(RTA_TABLE, raw(static_cast<std::uint32_t>(table)));
        body += attribute(RTA_OIF, raw(static_cast<std::uint32_t>(outputInterface)));
        message(RTM_NEWROUTE, body);
    }
    void done() { message(NLMSG_DONE, raw(std::int32_t(0))); }

    QByteArray bytes;

private:
    template<typename T>
    static QByteArray raw(const T& value)
    {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Netlink aligns messages and attributes to 4 bytes. Data that already fits is returned
    // unchanged.
    static QByteArray padded(QByteArray data)
    {
        while (data.size() % 4) {
            data += '\0';
        }
        return data;
    }
    static QByteArray attribute(unsigned short type, const QByteArray& payload)
    {
        rtattr header {};
        // The length counts the header and the payload but not the padding: for "eth0" it is 4 + 5
        // = 9, while the attribute takes up 12 bytes.
        header.rta_len = static_cast<unsigned short>(sizeof(rtattr) + payload.size());
        header.rta_type = type;
        return padded(raw(header) + payload);
    }
    void message(unsigned short type, const QByteArray& body)
    {
        nlmsghdr header {};
        header.nlmsg_len = static_cast<std::uint32_t>(sizeof(nlmsghdr) + body.size());
        header.nlmsg_type = type;
        bytes += padded(raw(header) + padded(body));
    }
};

TEST(RouteSnapshotTest, onlineThroughADefaultRouteOfAnUpInterface)
{
    Messages m;
    m.link(1, "lo", IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ARPHRD_LOOPBACK);
    m.link(2, "eth0", IFF_UP | IFF_RUNNING, ARPHRD_ETHER);
    m.link(3, "eth1", IFF_UP, ARPHRD_ETHER); // no carrier
    m.link(4, "tun0", IFF_UP | IFF_RUNNING, ARPHRD_NONE);
    m.route(24, RTN_UNICAST, RT_TABLE_MAIN, 4); // not a default route
    // This is the one route that counts. Of the others, the first has a 24-bit prefix, eth1 is up
    // but not running, the unreachable route carries no traffic to tun0, and the last is in the
    // local table and leaves through the loopback.
    m.route(0, RTN_UNICAST, RT_TABLE_MAIN, 2);
    m.route(0, RTN_UNICAST, RT_TABLE_MAIN, 3);
    m.route(0, RTN_UNREACHABLE, RT_TABLE_MAIN, 4);
    m.route(0, RTN_UNICAST, RT_TABLE_LOCAL, 1);
    m.done();
    RouteSnapshot snapshot;
    ASSERT_EQ(snapshot.feed(m.bytes), RouteSnapshot::Feed::done);
    EXPECT_EQ(snapshot.path("/nonexistent"), (NetworkPath {true, {Type::wiredEthernet}}));
}

TEST(RouteSnapshotTest, withoutADefaultRouteTheMachineIsOffline)
{
    Messages m;
    m.link(2, "eth0", IFF_UP | IFF_RUNNING, ARPHRD_ETHER);
    m.route(16, RTN_UNICAST, RT_TABLE_MAIN, 2);
    RouteSnapshot snapshot;
    // No end message was added, so feed() asks for more; path() can still be asked about what has
    // been taken so far.
    EXPECT_EQ(snapshot.feed(m.bytes), RouteSnapshot::Feed::more);
    EXPECT_EQ(snapshot.path("/nonexistent"), (NetworkPath {false, {}}));
}

TEST(RouteSnapshotTest, brokenMessagesAreRefused)
{
    Messages m;
    m.link(2, "eth0", IFF_UP | IFF_RUNNING, ARPHRD_ETHER);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray lengthTooBig = m.bytes;
    const std::uint32_t huge = 4096;
    // The message length is the header's first field, so it is overwritten at offset 0: it now
    // claims 4096 bytes where the buffer has 44. Calling data() detaches the copy, which leaves
    // m.bytes intact for the other cases.
    std::memcpy(lengthTooBig.data(), &huge, sizeof huge);
    QByteArray attributeTooLong = m.bytes;
    // The name attribute follows the header and the ifinfomsg.
    const std::size_t at = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg));
    const unsigned short long_ = 200;
    // The offset is 16 + 16 = 32, where the attribute's own length comes first. It now claims 200
    // bytes although 12 are left in the message.
    std::memcpy(attributeTooLong.data() + at, &long_, sizeof long_);
    // The first case leaves 41 of the 44 bytes the header announces. In the last, a message length
    // of 0 is less than the 16-byte header, and a reader that stepped on by it would never
    // advance.
    const std::vector<Case> cases {
        {"cut short", m.bytes.left(m.bytes.size() - 3)},
        {"length past the end", lengthTooBig},
        {"attribute past the end", attributeTooLong},
        {"header shorter than itself", QByteArray(16, '\0')},
    };
    for (const Case& c : cases) {
        RouteSnapshot snapshot;
        EXPECT_EQ(snapshot.feed(c.bytes), RouteSnapshot::Feed::failed) << c.name;
    }
}

TEST(RouteSnapshotTest, interfaceKindsFromSysfs)
{
    QTemporaryDir sys;
    QDir root(sys.path());
    root.mkpath("wlan0/wireless");
    root.mkpath("usb0");
    QFile uevent(root.filePath("usb0/uevent"));
    ASSERT_TRUE(uevent.open(QIODevice::WriteOnly));
    uevent.write("INTERFACE=usb0\nDEVTYPE=wwan\n");
    // Closing writes the buffered text out, so that kindOf() finds it in the file.
    uevent.close();
    struct Case {
        RouteSnapshot::Link link;
        Type kind;
    };
    // The hardware type alone does not settle the kind: wlan0, usb0 and enp3s0 are all
    // ARPHRD_ETHER and differ in what the directory holds for them. wwan0 has no entry there, so
    // its kind must come from the link itself. A name such as "../wlan0" would lead out of the
    // directory and has to give other.
    const std::vector<Case> cases {
        {{1, "wlan0", IFF_UP, ARPHRD_ETHER}, Type::wifi},
        {{2, "usb0", IFF_UP, ARPHRD_ETHER}, Type::cellular},
        {{3, "wwan0", IFF_UP, ARPHRD_NONE}, Type::cellular},
        {{4, "enp3s0", IFF_UP, ARPHRD_ETHER}, Type::wiredEthernet},
        {{5, "lo", IFF_UP | IFF_LOOPBACK, ARPHRD_LOOPBACK}, Type::loopback},
        {{6, "ppp0", IFF_UP, ARPHRD_PPP}, Type::other},
        {{7, "../wlan0", IFF_UP, ARPHRD_ETHER}, Type::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteSnapshot::kindOf(c.link, sys.path()), c.kind) << c.link.name.toStdString();
    }
}

} // namespace
} // namespace tf
