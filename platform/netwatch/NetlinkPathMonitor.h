#pragma once

#include "platform/netwatch/PathMonitor.h"
#include "platform/netwatch/RouteSnapshot.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace tf {

// The path monitor over rtnetlink: listens for link, address and route
// changes and, after each burst, reads the link and route tables again and
// reports the path when it changed.
class NetlinkPathMonitor final : public QObject, public PathMonitor {
    Q_OBJECT
public:
    explicit NetlinkPathMonitor(QString sysClassNet = QStringLiteral("/sys/class/net"), QObject* parent = nullptr);
    ~NetlinkPathMonitor() override;

    // Throws PathMonitorError when the netlink socket cannot be opened or read.
    void start(Handler handler) override;
    void stop() override;

private:
    void onEvents();
    void refresh();
    RouteSnapshot dump() const;

    QString sysClassNet_;
    Handler handler_;
    int eventSocket_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<NetworkPath> last_;
    bool stopped_ = false;
};

} // namespace tf
