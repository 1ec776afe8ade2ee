/*
 * Spreads WebSocket links over a fixed set of threads and passes calls on to them from outside.
 * `adopt` makes a link for a socket and picks its thread, `start` puts it under that thread's
 * anchor object and sets it going, and the sends, closes and releases are queued to run where the
 * link lives. The anchor owns the started links, so deleting it on its own thread ends them there.
 */
#include "server/websocket/SocketThreads.h"

#include <QMetaObject>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

#include <unistd.h>

namespace tf::server {

SocketThreads::SocketThreads(int threads, WebSocketLink::Limits limits) : limits_(limits), home_(std::make_unique<QObject>())
{
    // At least one thread is started, even for a count of zero or less, so `adopt` has one to
    // give.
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
        // Waits until the anchor is gone. Quitting first would leave no event loop to run this
        // call, and the wait would not end; destroying this object from one of its own socket
        // threads would block in the same way.
        QMetaObject::invokeMethod(anchor, [anchor] { delete anchor; }, Qt::BlockingQueuedConnection);
        t->thread.quit();
        t->thread.wait();
    }
}

SocketThreads::Link SocketThreads::adopt(QTcpSocket* socket)
{
    // An encrypted connection keeps its session in the socket object, which a copied descriptor
    // would not carry over, so it stays on this thread, marked -1.
    if (qobject_cast<QSslSocket*>(socket))
        return Link{new WebSocketLink(socket, limits_), -1};
    // Threads take turns: with three of them, links go to 0, 1, 2 and 0 again.
    const int index = next_;
    next_ = (next_ + 1) % threadCount();
    // A socket moved to another thread now and then never hears of bytes
    // that come later (its read notice stays off), so the connection is
    // opened anew on its thread, from a copy of its descriptor.
    const QByteArray early = socket->readAll();
    // Copied before the abort, which closes the socket's own descriptor; the copy keeps the
    // connection open. The bytes Qt had already read are taken above, as the new socket could not
    // read them again.
    const qintptr descriptor = ::dup(static_cast<int>(socket->socketDescriptor()));
    socket->abort();
    socket->deleteLater();
    auto* link = new WebSocketLink(descriptor, early, limits_);
    link->moveToThread(&threads_[static_cast<std::size_t>(index)]->thread);
    return Link{link, index};
}

QObject* SocketThreads::anchorOf(const Link& to) const
{
    return to.thread < 0 ? home_.get() : threads_[static_cast<std::size_t>(to.thread)]->anchor.get();
}

void SocketThreads::start(const Link& to)
{
    QObject* anchor = anchorOf(to);
    WebSocketLink* link = to.link;
    // Run on the link's thread, since a parent can only be set there and must live on the same
    // thread.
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

// Queues one call for each thread concerned instead of one for each link, with the links of a
// frame grouped together.
void SocketThreads::send(const std::vector<Broadcast>& broadcasts)
{
    struct Batch {
        QByteArray frame;
        std::vector<WebSocketLink*> links;
    };
    // Index 0 holds the links of this thread, i + 1 those of socket thread i.
    std::vector<std::vector<Batch>> perThread(threads_.size() + 1);
    for (const Broadcast& b : broadcasts) {
        for (const Link& to : b.to) {
            std::vector<Batch>& batches = perThread[static_cast<std::size_t>(to.thread + 1)];
            // Compares the buffer, not the bytes, which is cheap; equal frames in separate buffers
            // merely make two batches.
            if (batches.empty() || !batches.back().frame.isSharedWith(b.frame))
                batches.push_back(Batch{b.frame, {}});
            batches.back().links.push_back(to.link);
        }
    }
    for (std::size_t i = 0; i < perThread.size(); ++i) {
        if (perThread[i].empty())
            continue;
        QObject* anchor = i == 0 ? home_.get() : threads_[i - 1]->anchor.get();
        QMetaObject::invokeMethod(anchor, [batches = std::move(perThread[i])] {
            for (const Batch& batch : batches) {
                for (WebSocketLink* link : batch.links)
                    link->send(batch.frame);
            }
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
