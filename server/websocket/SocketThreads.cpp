#include "server/websocket/SocketThreads.h"

#include <QMetaObject>
#include <QTcpSocket>

#include <algorithm>

namespace tf::server {

SocketThreads::SocketThreads(int threads, WebSocketLink::Limits limits) : limits_(limits)
{
    for (int i = 0; i < std::max(1, threads); ++i) {
        auto t = std::make_unique<Thread>();
        t->thread.setObjectName(QStringLiteral("socket %1").arg(i + 1));
        t->anchor = std::make_unique<QObject>();
        t->anchor->moveToThread(&t->thread);
        t->thread.start();
        threads_.push_back(std::move(t));
    }
}

SocketThreads::~SocketThreads()
{
    for (const auto& t : threads_) {
        // The links go on their own thread, before it stops.
        QObject* anchor = t->anchor.release();
        QMetaObject::invokeMethod(anchor, [anchor] { delete anchor; }, Qt::BlockingQueuedConnection);
        t->thread.quit();
        t->thread.wait();
    }
}

SocketThreads::Link SocketThreads::adopt(QTcpSocket* socket)
{
    const int index = next_;
    next_ = (next_ + 1) % threadCount();
    Thread& t = *threads_[static_cast<std::size_t>(index)];
    auto* link = new WebSocketLink(socket, limits_);
    link->moveToThread(&t.thread);
    return Link{link, index};
}

void SocketThreads::start(const Link& to)
{
    QObject* anchor = threads_[static_cast<std::size_t>(to.thread)]->anchor.get();
    WebSocketLink* link = to.link;
    QMetaObject::invokeMethod(anchor, [link, anchor] {
        link->setParent(anchor);
        link->start();
    }, Qt::QueuedConnection);
}

void SocketThreads::send(const Link& to, const QByteArray& frame)
{
    WebSocketLink* link = to.link;
    QMetaObject::invokeMethod(link, [link, frame] { link->send(frame); }, Qt::QueuedConnection);
}

void SocketThreads::send(std::vector<Delivery> deliveries)
{
    std::vector<std::vector<std::pair<WebSocketLink*, QByteArray>>> perThread(threads_.size());
    for (Delivery& d : deliveries)
        perThread[static_cast<std::size_t>(d.to.thread)].emplace_back(d.to.link, std::move(d.frame));
    for (std::size_t i = 0; i < perThread.size(); ++i) {
        if (perThread[i].empty())
            continue;
        QMetaObject::invokeMethod(threads_[i]->anchor.get(), [frames = std::move(perThread[i])] {
            for (const auto& [link, frame] : frames)
                link->send(frame);
        }, Qt::QueuedConnection);
    }
}

void SocketThreads::close(const Link& to, quint16 code, const QByteArray& reason)
{
    WebSocketLink* link = to.link;
    QMetaObject::invokeMethod(link, [link, code, reason] { link->closeWith(code, reason); }, Qt::QueuedConnection);
}

void SocketThreads::release(const Link& to)
{
    WebSocketLink* link = to.link;
    QMetaObject::invokeMethod(link, [link] { link->release(); }, Qt::QueuedConnection);
}

} // namespace tf::server
